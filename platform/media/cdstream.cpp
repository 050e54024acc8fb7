// GStreamer first: its headers use names that Qt defines as macros.
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include "cdstream.h"

#include "audiosink.h"
#include "mci.h"

#include <atomic>
#include <chrono>

namespace vx::cd {

namespace {
// A third of a second a buffer.
constexpr int kChunkSectors = 25;

// Converts a count of sectors to stream time as sectors × GST_SECOND ÷ kSectorsPerSecond;
// gst_util_uint64_scale does this without overflowing 64 bits.
GstClockTime timeOf(qint64 sectors)
{
    return gst_util_uint64_scale(guint64(sectors), GST_SECOND, kSectorsPerSecond);
}
} // namespace

// State shared by the caller's thread, which runs start, position and ended, and GStreamer's
// streaming thread, which runs feed through appsrc's need-data callback.
struct CdStream::Impl {
    std::shared_ptr<CdMedium> medium;
    std::vector<Run> runs;
    qint64 total = 0;                 // sectors of all runs
    GstElement *pipeline = nullptr;
    GstElement *source = nullptr;     // owned by the pipeline
    GstBus *bus = nullptr;
    // Written by the streaming thread only.
    qint64 fed = 0;                   // sectors handed to the output so far
    std::atomic<qint64> failedAt{-1}; // index of the sector that could not be read
    std::atomic<bool> finished{false};
    // Set only by drainBus, on the caller's thread, when an end-of-stream or error message
    // arrives.
    bool ended = false;               // the output played to the end of what it got

    ~Impl()
    {
        if (pipeline) {
            // Joins the streaming thread: no read runs after this.
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
        if (bus)
            gst_object_unref(bus);
    }

    // Maps an index into the stream to a disc sector by walking the runs in order. With runs
    // {100,150} and {200,260}, index 60 passes the first run's 50 sectors, leaving 10, which gives
    // sector 210. Past the end it gives the last run's end; with no runs it gives 0.
    qint32 sectorAt(qint64 index) const
    {
        for (const Run &r : runs) {
            if (index < r.end - r.first)
                return qint32(r.first + index);
            index -= r.end - r.first;
        }
        return runs.empty() ? 0 : runs.back().end;
    }

    // On the streaming thread: the next buffer, or the end.
    void feed()
    {
        if (finished)
            return;
        // `fed` never exceeds `total`, so a positive `left` guarantees the loop below finds a run.
        const qint64 left = total - fed;
        if (left <= 0) {
            finished = true;
            gst_app_src_end_of_stream(GST_APP_SRC(source));
            return;
        }
        // Within one run: a buffer never spans a skipped data track.
        qint64 index = fed;
        qint32 lsn = 0;
        qint64 inRun = 0;
        // Finds the run holding sector `fed` and how many of its sectors remain. With the runs
        // above and fed = 45, lsn is 145 and inRun is 5, so count = min(25, 65, 5) = 5.
        for (const Run &r : runs) {
            if (index < r.end - r.first) {
                lsn = qint32(r.first + index);
                inRun = r.end - r.first - index;
                break;
            }
            index -= r.end - r.first;
        }
        const int count = int(std::min<qint64>({kChunkSectors, left, inRun}));
        GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(count) * kSectorBytes, nullptr);
        GstMapInfo map;
        int good = 0; // sectors read before the first that failed
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            // A medium held past kLockWaitMs by another call leaves `good` at 0, so the stream
            // ends there as failed.
            std::unique_lock guard(medium->lock, std::chrono::milliseconds(kLockWaitMs));
            if (guard.owns_lock()) {
                auto *out = reinterpret_cast<char *>(map.data);
                // The whole chunk is tried in one read first; only if that fails are sectors
                // retried one at a time.
                if (medium->readAudio(lsn, count, out) == mci::NoError) {
                    good = count;
                } else {
                    // Sector by sector: the sound plays up to the one that fails.
                    while (good < count && medium->readAudio(lsn + good, 1, out + good * kSectorBytes) == mci::NoError)
                        ++good;
                }
            }
            gst_buffer_unmap(buffer, &map);
        }
        if (good > 0) {
            // The buffer is shrunk to the sectors actually read. The duration is a difference of
            // two rounded times, so consecutive buffers meet with no rounding gap.
            gst_buffer_set_size(buffer, gssize(good) * kSectorBytes);
            GST_BUFFER_PTS(buffer) = timeOf(fed);
            GST_BUFFER_DURATION(buffer) = timeOf(fed + good) - timeOf(fed);
            fed += good;
            gst_app_src_push_buffer(GST_APP_SRC(source), buffer); // takes the buffer
        } else if (buffer) {
            gst_buffer_unref(buffer);
        }
        // Any shortfall, whether a read error, lock timeout or failed allocation, records the
        // stream index of the first unread sector and ends the stream after what was pushed.
        if (good < count) {
            failedAt = fed;
            finished = true;
            gst_app_src_end_of_stream(GST_APP_SRC(source));
        }
    }

    // Trampoline for appsrc; `self` is the Impl registered in start.
    static void onNeedData(GstAppSrc *, guint, gpointer self) { static_cast<Impl *>(self)->feed(); }

    // Pops every waiting message without blocking. End-of-stream or error marks the stream ended;
    // all other messages are dropped.
    void drainBus()
    {
        while (GstMessage *msg = gst_bus_pop(bus)) {
            const GstMessageType type = GST_MESSAGE_TYPE(msg);
            if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR)
                ended = true;
            gst_message_unref(msg);
        }
    }
};

CdStream::CdStream() : d(std::make_unique<Impl>()) {}
CdStream::~CdStream() = default;

// Sums the runs into `total` and builds appsrc → audioconvert → audioresample → audio sink. The
// source then pulls sectors through feed once the pipeline plays.
std::unique_ptr<CdStream> CdStream::start(std::shared_ptr<CdMedium> medium, std::vector<Run> runs, int &error)
{
    if (!media::gstreamerReady()) {
        error = mci::NoEngine;
        return nullptr;
    }
    std::unique_ptr<CdStream> stream(new CdStream());
    Impl &d = *stream->d;
    d.medium = std::move(medium);
    d.runs = std::move(runs);
    for (const Run &r : d.runs)
        d.total += r.end - r.first;
    d.pipeline = gst_pipeline_new(nullptr);
    GstElement *src = gst_element_factory_make("appsrc", nullptr);
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *resample = gst_element_factory_make("audioresample", nullptr);
    GstElement *sink = media::makeAudioSink();
    // Floating references are sunk before unref so that the unref frees them.
    if (!d.pipeline || !src || !convert || !resample || !sink) {
        for (GstElement *e : {src, convert, resample})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        if (sink)
            gst_object_unref(sink);
        error = mci::NoEngine;
        return nullptr;
    }
    gst_object_ref_sink(d.pipeline);
    gst_bin_add_many(GST_BIN(d.pipeline), src, convert, resample, sink, nullptr);
    gst_object_unref(sink); // the bin holds it now
    d.source = src;
    // Red Book sound: 16-bit little-endian stereo at 44.1 kHz.
    GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, 44100,
                                        "channels", G_TYPE_INT, 2, "layout", G_TYPE_STRING, "interleaved", nullptr);
    // Time format lets the buffer timestamps drive playback; max-bytes caps the queue at two
    // chunks, so need-data, and with it disc reads, comes only as the output drains.
    g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, "max-bytes", guint64(kChunkSectors * 2 * kSectorBytes),
                 nullptr);
    gst_caps_unref(caps);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &Impl::onNeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(src), &callbacks, &d, nullptr);
    // The stream is discarded here, so Impl's destructor stops and frees the pipeline.
    if (!gst_element_link_many(src, convert, resample, sink, nullptr)) {
        error = mci::NoEngine;
        return nullptr;
    }
    d.bus = gst_element_get_bus(d.pipeline);
    if (gst_element_set_state(d.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = mci::DeviceFailed;
        return nullptr;
    }
    error = mci::NoError;
    return stream;
}

int CdStream::pause()
{
    if (gst_element_set_state(d->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return mci::DeviceFailed;
    return mci::NoError;
}

int CdStream::resume()
{
    if (gst_element_set_state(d->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return mci::DeviceFailed;
    return mci::NoError;
}

// Drains the bus on each call, so a caller polling ended() is what notices end-of-stream.
bool CdStream::ended()
{
    d->drainBus();
    return d->ended;
}

// Reads the atomic written by the streaming thread.
bool CdStream::failed() const
{
    return d->failedAt >= 0;
}

// After the end this reports the sector where reading failed, or the end of the last run.
// Otherwise the pipeline's clock position is scaled back to sectors and capped at `total`; a
// failed or zero query gives the first run's first sector.
qint32 CdStream::position()
{
    if (ended()) {
        const qint64 failed = d->failedAt;
        return d->sectorAt(failed >= 0 ? failed : d->total);
    }
    gint64 ns = -1;
    qint64 index = 0;
    if (gst_element_query_position(d->pipeline, GST_FORMAT_TIME, &ns) && ns > 0)
        index = qint64(gst_util_uint64_scale(guint64(ns), kSectorsPerSecond, GST_SECOND));
    return d->sectorAt(std::min(index, d->total));
}

} // namespace vx::cd

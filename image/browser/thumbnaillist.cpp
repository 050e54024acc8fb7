/*
 * Keeps images for a sliding band of held_ entry numbers in a map, while count_ counts every entry
 * added. Add and Put store an image only inside the band, and setFocus moves the band and erases
 * the images outside it.
 */
#include "thumbnaillist.h"

#include "platform/core/errors.h"
#include "platform/forms/form.h"

namespace browser {

ThumbnailList::ThumbnailList(vx::Form *form, const QString &name, int held)
    : QObject(form), held_(std::max(25, held))
{
    setObjectName(name);
}

void ThumbnailList::Add(const QImage &image)
{
    ++count_;
    if (!image.isNull() && wants(count_))
        images_[count_] = image;
}

void ThumbnailList::Clear()
{
    images_.clear();
    count_ = 0;
    low_ = 1;
}

QImage ThumbnailList::Item(int number) const
{
    if (number < 1 || number > count_)
        vx::raise(vx::err::Subscript);
    const auto it = images_.find(number);
    // A counted entry outside the band, or not read yet, yields a null image.
    return it == images_.end() ? QImage() : it->second;
}

void ThumbnailList::Put(int number, const QImage &image)
{
    if (number >= 1 && number <= count_ && !image.isNull() && wants(number))
        images_[number] = image;
}

void ThumbnailList::setFocus(int first)
{
    // Centred on the page, never before the first entry.
    low_ = std::max(1, first + 12 - held_ / 2);
    images_.erase(images_.begin(), images_.lower_bound(low_));
    images_.erase(images_.lower_bound(low_ + held_), images_.end());
}

} // namespace browser

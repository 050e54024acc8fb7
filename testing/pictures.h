#pragma once
// Pictures the tests cannot afford to encode the ordinary way.
#include <QByteArray>

namespace vxtest {

// A valid PNG of width x height black 8-bit grey pixels. Its deflate stream
// is written directly (one literal, then runs of 258 repeated bytes), so a
// picture of gigapixels costs a few megabytes and no time to make.
QByteArray blankPng(quint32 width, quint32 height);

} // namespace vxtest

#pragma once

#include <QString>

class Device;
class QWidget;

// Making a device re-sense its strap pins: a virtual OTP sequence of the
// image its own configuration generates. The page passes itself as the
// request's context and accepts only its own reply.
namespace PinResense {

// Sends the request, tagged with the page, and enters the busy state; when
// the image cannot be made, sends nothing, leaves the busy state alone and
// returns the reason. A device removed as the busy state begins gets nothing:
// the busy state ends and the page says the device is gone.
QString request(QWidget* page, Device& device);

// The page's own reply: leaves the busy state, reports a failure in a box.
void finish(QWidget* page, const QString& error);

} // namespace PinResense

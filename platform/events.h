#pragma once

#include <functional>

class QObject;

// An event is a callback bound to an object; it is called only when assigned.
using TNotifyEvent = std::function<void(QObject *Sender)>;

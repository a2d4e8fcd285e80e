#pragma once

#include <QObject>

// How many receivers an object's signal has (SIGNAL() text). QObject's
// receivers() is protected: a pointer to it, taken through a subclass, is
// called on the object as it is, without casting the object to that subclass.
inline int connectionCount(const QObject* object, const char* signal)
{
    struct Peek : QObject {
        static int of(const QObject* object, const char* signal)
        {
            int (QObject::*receivers)(const char*) const = &Peek::receivers;
            return (object->*receivers)(signal);
        }
    };
    return Peek::of(object, signal);
}

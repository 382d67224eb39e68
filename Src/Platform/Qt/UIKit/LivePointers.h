#pragma once

#include <QList>
#include <QPointer>

namespace briarton::uikit {

// The objects of a list of guarded pointers that still live, in order.
template <typename T>
QList<T*> alive(const QList<QPointer<T>>& pointers) {
    QList<T*> objects;
    for (const auto& pointer : pointers) {
        if (pointer) {
            objects.append(pointer.data());
        }
    }
    return objects;
}

// The last object of the list that still lives, or none.
template <typename T>
T* lastAlive(const QList<QPointer<T>>& pointers) {
    for (auto it = pointers.crbegin(); it != pointers.crend(); ++it) {
        if (*it) {
            return it->data();
        }
    }
    return nullptr;
}

}  // namespace briarton::uikit

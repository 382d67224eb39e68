#pragma once

#include <QWidget>

namespace briarton::uikit {

// The phone's view tags: a number kept on a widget, and a search for it among the widget and its
// descendants.
inline void setViewTag(QWidget* view, int tag) { view->setProperty("viewTag", tag); }

inline int viewTag(const QWidget* view) { return view->property("viewTag").toInt(); }

inline QWidget* viewWithTag(QWidget* root, int tag) {
    if (root->property("viewTag").isValid() && viewTag(root) == tag) {
        return root;
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->property("viewTag").isValid() && viewTag(child) == tag) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace briarton::uikit

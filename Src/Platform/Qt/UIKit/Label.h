#pragma once

#include <QLabel>

namespace briarton::uikit {

// A label that shows its text as it stands. Texts from the server, a push or a scanned code must
// never be read as markup, so every label of the screens starts in plain-text mode.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);
};

}  // namespace briarton::uikit

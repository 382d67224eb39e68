#pragma once

#include <QFont>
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

// The system font at a size in points, as the screens' texts use it.
QFont systemFontOfSize(int points);

}  // namespace briarton::uikit

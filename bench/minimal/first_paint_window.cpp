// The least a Qt Widgets program does to paint a window: the baseline of the first-paint benchmark.
// It shows one line of the app's Chinese text in the app's font, so that both load the same fonts.
#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    QApplication::setFont(font);
    QLabel label(QStringLiteral("手机号码:"));
    label.resize(320, 568);
    label.show();
    return QApplication::exec();
}

/*
 * Lays out the hint screen: a white scrolling page holding a centred heading and a read-only
 * plain-text box with the scanned text. The text may arrive before or after viewDidLoad.
 * reviceData always stores it and refreshes the box only once the box exists, and viewDidLoad
 * loads whatever was stored. layoutText makes the box exactly as tall as its wrapped text, at most
 * kLongestText pixels, and grows the page to fit; it runs again on every resize.
 */
#include "ViewController/CommonView/QRcodeHintViewController.h"

#include <algorithm>
#include <cmath>

#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {
// Vertical layout in pixels: the text starts 20 below the heading, at 60 + 18 + 20 = 98.
constexpr int kHeadingTop = 60;
constexpr int kHeadingHeight = 18;
constexpr int kTextTop = kHeadingTop + kHeadingHeight + 20;
constexpr int kTextLeft = 20;
constexpr int kTextWidth = 280;
}  // namespace

QRcodeHintViewController::QRcodeHintViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("QRcodeHintViewController"));
}

void QRcodeHintViewController::reviceData(const QString& text) {
    descStr_ = text;
    if (descLabel_) {
        descLabel_->setPlainText(descStr_);
        layoutText();
    }
}

void QRcodeHintViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("提示"));
    showCustomNavigationBackButton();

    scrollView_ = new QScrollArea(this);
    scrollView_->setObjectName(QStringLiteral("scrollView"));
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    uikit::DragFollower::follow(scrollView_, Qt::Vertical | Qt::Horizontal);
    auto* content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: white;"));
    scrollView_->setWidget(content);

    auto* heading = new uikit::Label(QStringLiteral("已扫描到一些内容"), content);
    heading->setObjectName(QStringLiteral("lbHeading"));
    heading->setFont(uikit::systemFontOfSize(15));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(kHeadingTextColor)));

    descLabel_ = new QTextEdit(content);
    descLabel_->setObjectName(QStringLiteral("lbDesc"));
    descLabel_->setReadOnly(true);
    descLabel_->setAcceptRichText(false);
    descLabel_->setFrameShape(QFrame::NoFrame);
    descLabel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    descLabel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    descLabel_->setWordWrapMode(QTextOption::WrapAnywhere);
    descLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(13);
    descLabel_->setFont(font);
    descLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(kDarkTextColor)));
    // Without a document margin the height measured in layoutText is the text's own height.
    descLabel_->document()->setDocumentMargin(0);
    descLabel_->setPlainText(descStr_);
    layoutText();
}

void QRcodeHintViewController::layoutText() {
    // Resize events can come before viewDidLoad has built anything.
    if (!scrollView_) {
        return;
    }
    scrollView_->setGeometry(rect());
    QWidget* content = scrollView_->widget();
    // The heading is found by its object name because no member keeps it.
    if (auto* heading = content->findChild<QLabel*>(QStringLiteral("lbHeading"))) {
        heading->setGeometry(0, kHeadingTop, width(), kHeadingHeight);
    }
    // Fixing the document width at 280 makes the text wrap there, so its height can be measured.
    // It is rounded up so the last line is not cut off.
    descLabel_->document()->setTextWidth(kTextWidth);
    const int height = std::min(kLongestText, int(std::ceil(descLabel_->document()->size().height())));
    descLabel_->setGeometry(kTextLeft, kTextTop, kTextWidth, height);
    // The page is at least the screen's height, or taller by the text plus 20 below it; e.g. 500
    // px of text gives 98 + 500 + 20 = 618.
    content->resize(width(), std::max(rect().height(), kTextTop + height + 20));
}

void QRcodeHintViewController::resizeEvent(QResizeEvent*) { layoutText(); }

void QRcodeHintViewController::onNavigationLeftButtonClicked(QObject*) {
    if (uikit::NavigationController* navigation = navigationController()) {
        // Back skips any screens between this one and the root.
        navigation->popToRootViewController(true);
    }
}

}  // namespace briarton

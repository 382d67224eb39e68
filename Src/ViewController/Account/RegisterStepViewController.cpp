/*
 * Builds the frame shared by the registration steps: a header strip of three step tabs with the
 * current one marked, a form the subclass fills through buildForm, and an action button pinned to
 * the bottom. viewDidLoad creates these in order and then lays them out; layoutViews sizes
 * everything again on each resize.
 */
#include "ViewController/Account/RegisterStepViewController.h"

#include <QLabel>
#include <QPushButton>

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {

constexpr int kStepHeaderHeight = 40;
constexpr int kStepButtonHeight = 45;
// Indexed by the step number given to the constructor: 0, 1 or 2.
const char* const kSteps[] = {"房屋信息", "身份信息", "账号信息"};

}  // namespace

RegisterStepViewController::RegisterStepViewController(int step, QString actionTitle, QWidget* parent)
    : BaseViewController(parent), step_(step), actionTitle_(std::move(actionTitle)) {}

void RegisterStepViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("注册"));
    showCustomNavigationBackButton();

    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("stepHeader"));
    // header_ is held as a QWidget but is created as a QLabel, so these casts are sound.
    static_cast<QLabel*>(header_)->setPixmap(uikit::imageNamed(QStringLiteral("regit_step_background.png")));
    static_cast<QLabel*>(header_)->setScaledContents(true);
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QLabel(QString::fromUtf8(kSteps[i]), header_);
        // layoutViews finds each tab again by this name.
        tab->setObjectName(QStringLiteral("step%1").arg(i));
        tab->setAlignment(Qt::AlignCenter);
        tab->setFont(uikit::systemFontOfSize(14));
        const bool current = i == step_;
        // Only the tab whose index equals step_ gets the highlighted image and white text.
        const QString image = current ? QStringLiteral("regit_step_pre.svg") : QStringLiteral("regit_step_nor.svg");
        tab->setStyleSheet(QStringLiteral("QLabel { border-image: url(:/images/%1); color: %2; }")
                               .arg(image, current ? QStringLiteral("white") : css(kDarkTextColor)));
    }
    form_ = new AccountFormView(this);
    // Subclass rows are added before layoutViews, so contentHeight already counts them.
    buildForm();
    actionButton_ = addFormButton(this, QStringLiteral("actionButton"), actionTitle_, 20, kDarkTextColor);
    connect(actionButton_, &QPushButton::clicked, this, [this] { onActionClicked(); });
    layoutViews();
}

void RegisterStepViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // form_ is set only once viewDidLoad has run, so earlier resizes are ignored.
    if (form_) {
        layoutViews();
    }
}

void RegisterStepViewController::layoutViews() {
    header_->setGeometry(0, 0, width(), kStepHeaderHeight);
    // Each tab gets a third of the width, rounded down: a width of 376 gives three tabs 125 wide,
    // leaving one point.
    const int tabWidth = width() / 3;
    for (int i = 0; i < 3; ++i) {
        header_->findChild<QLabel*>(QStringLiteral("step%1").arg(i))->setGeometry(i * tabWidth, 0, tabWidth, kStepHeaderHeight);
    }
    form_->setGeometry(0, kStepHeaderHeight, width(), form_->contentHeight());
    // The button is inset 20 points on each side and sits 15 points above the bottom edge.
    actionButton_->setGeometry(20, height() - kStepButtonHeight - 15, width() - 40, kStepButtonHeight);
}

}  // namespace briarton

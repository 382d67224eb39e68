/*
 * Offers the invitation through an action sheet with one copy choice and a cancel, and puts the
 * invitation text on the clipboard when the copy is chosen. show connects the sheet's click signal
 * to a lambda that holds the result callback and reports success, failure or cancel through it.
 */
#include "ViewController/Account/InvitationShare.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "Platform/Qt/UIKit/ActionSheet.h"
#include "ViewController/Routing/ModuleLinkSource.h"

namespace briarton::InvitationShare {

QString sharedText(const QString& downloadPage) {
    // Title, description and download page, each on its own line.
    return kTitle + QLatin1Char('\n') + kDescription + QLatin1Char('\n') + downloadPage;
}

uikit::ActionSheet* show(QWidget* owner, Result result) {
    auto* sheet = new uikit::ActionSheet(kTitle, nullptr, QStringLiteral("取消"), QString(), {kCopyTarget});
    // The sheet is the context of the connection, so the connection ends with the sheet; the
    // callback is moved into the lambda.
    QObject::connect(sheet, &uikit::ActionSheet::clickedButtonAtIndex, sheet,
                     [sheet, result = std::move(result)](int index) {
                         // Any button whose title is not the copy choice, the cancel included, is
                         // reported as a cancel.
                         if (sheet->buttonTitleAtIndex(index) != kCopyTarget) {
                             result(State::Cancel, {});
                             return;
                         }
                         const QString page = QString::fromStdString(moduleLinkSource().downloadPage);
                         QClipboard* clipboard = QGuiApplication::clipboard();
                         // No clipboard, or an empty download page, fails with a message that says
                         // which of the two was missing.
                         if (!clipboard || page.isEmpty()) {
                             result(State::Fail, clipboard ? QStringLiteral("没有下载地址") : QStringLiteral("没有剪贴板"));
                             return;
                         }
                         clipboard->setText(sharedText(page));
                         result(State::Success, {});
                     });
    sheet->showInView(owner);
    return sheet;
}

}  // namespace briarton::InvitationShare

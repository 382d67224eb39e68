#pragma once

#include <QColor>
#include <QString>

namespace briarton {

// The colours of the screens. A screen names its colours from here, never by value.

// Texts.
inline const QColor kHighlightColor(255, 135, 49);      // the orange of a choice, a price, a link
inline const QColor kDarkTextColor(83, 83, 83);         // captions and body text
inline const QColor kHeadingTextColor(53, 50, 53);      // titles of rows and cards
inline const QColor kSecondaryTextColor(153, 153, 153); // values, dates, hints
inline const QColor kInputTextColor(51, 51, 51);        // what the user types in a field
inline const QColor kPlaceholderColor(127, 127, 127);   // a form's grey values and prompts
inline const QColor kFaintTextColor(128, 128, 128, 178); // the prompt inside an empty text box
inline const QColor kFaintDarkTextColor(83, 83, 83, 178);
inline const QColor kMutedTextColor(112, 112, 112);     // menu item titles
inline const QColor kPageNumberColor(141, 141, 141);
inline const QColor kLinkTextColor(220, 109, 59);       // the terms link of the registration
inline const QColor kHintIconColor(170, 165, 157);      // the login's forgotten-password text
inline const QColor kCancelTextColor(231, 85, 25);      // the search bar's cancel
inline const QColor kImportantTextColor(219, 0, 0);     // an important notice's title
inline const QColor kNoticeTextColor(255, 149, 57);     // an ordinary notice's title
inline const QColor kWarningTextColor(218, 38, 41);     // the pass's note
inline const QColor kSignOutTextColor(189, 62, 59);
inline const QColor kPickerBarTextColor(250, 250, 250);        // the picker bar's done and cancel
inline const QColor kPickerBarPressedTextColor(160, 160, 160); // ... while pressed
inline const QColor kBigImageBackTextColor(128, 128, 128);     // the big image's back button

// Lines, bands and backgrounds.
inline const QColor kSeparatorColor(227, 227, 227);
inline const QColor kGapBandColor(240, 240, 240);
inline const QColor kFormBandColor(244, 239, 231);
inline const QColor kFormRuleColor(237, 232, 226);
inline const QColor kRowRuleColor(232, 227, 221);
inline const QColor kCardBorderColor(231, 226, 219);
inline const QColor kSheetBackgroundColor(245, 245, 245);
inline const QColor kArticlePageColor(0, 255, 0);       // a news article's page until it shows
inline const QColor kBadgeColor(220, 28, 23);           // the red point and counters
inline const QColor kPictureCaptionBandColor(0, 0, 0, 110);
inline const QColor kDimmingColor(0, 0, 0, 160);        // behind an overlay
inline const QColor kToastColor(0, 0, 0, 204);
inline const QColor kShadowColor(0, 0, 0, 102);
inline const QColor kPageDotColor(255, 255, 255, 128);
inline const QColor kPickerSelectionColor(232, 232, 237);
inline const QColor kPickerRuleColor(200, 199, 204);
inline const QColor kScannerDimmingColor(0, 0, 0, 128);        // around the invitation scanner's frame
inline const QColor kPageIndicatorColor(255, 255, 255, 110);   // the dots of the pages not shown
inline const QColor kTitlePlateColor(255, 255, 255, 230);      // behind the big image's title
inline const QColor kDepartmentBandColor(213, 213, 213);       // a department's heading in the staff picker
inline const QColor kTabIconStandInColor(204, 204, 204);       // a tab's icon while it has no picture
inline const QColor kFilterBarColor(240, 240, 240);            // behind the rental listing's filters
inline const QColor kRentButtonColor(253, 253, 253);           // the rental start's "我要租房"
inline const QColor kPublishButtonColor(254, 254, 254);        // the rental start's "我要发布"

// Progress of a repair or complaint as its list shows it.
inline const QColor kStateWaitingColor(222, 114, 72);
inline const QColor kStateDoneColor(136, 168, 61);
inline const QColor kStateWorkingColor(247, 172, 114);
inline const QColor kStateClosedColor(193, 192, 184);

// The colour as a style sheet writes it.
inline QString css(const QColor& color) {
    return color.alpha() == 255 ? QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue())
                                : QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alpha());
}

}  // namespace briarton

#pragma once

namespace briarton::QtTranslations {

// Gives Qt's own widgets (the file chooser, the standard buttons, the text fields' menus) their
// Chinese texts, as the screens have, from the translations the system's Qt installed. Call once,
// after the application is made; false (and a log line) when they are not installed, and Qt's
// widgets then speak English.
bool install();

}  // namespace briarton::QtTranslations

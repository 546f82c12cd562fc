#pragma once

class QWidget;

// Large background pictures of a window that is hidden at start, or of a page
// that is not current, would be decoded as the form is built: Qt loads every
// picture a style sheet names when it polishes the widget. A form therefore
// keeps such declarations in the widget's dynamic property "shownStyleSheet";
// install() appends that text to the widget's style sheet the first time the
// widget is shown (at once for a widget already visible), so the picture is
// decoded only when it is about to be drawn.
namespace ShownStyleSheets {

constexpr const char *kProperty = "shownStyleSheet";

void install(QWidget *window);

}  // namespace ShownStyleSheets

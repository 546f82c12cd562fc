#pragma once

class QString;
class QWidget;

// The pictures of a window that is hidden at start, or of a page that is not
// current, would be decoded as the form is built: Qt loads every picture a
// style sheet names when it polishes the widget. A form therefore keeps the
// declarations that name pictures in the widget's dynamic property
// "shownStyleSheet";
// install() appends that text to the widget's style sheet the first time the
// widget is shown (at once for a widget already visible), so the picture is
// decoded only when it is about to be drawn. The window's code replaces such
// a widget's style sheet through setStyleSheet() below, which drops the held
// text; a sheet replaced otherwise before the first show is kept alone too.
namespace ShownStyleSheets {

constexpr const char *kProperty = "shownStyleSheet";

void install(QWidget *window);

// The code's own sheet for a widget of such a form, whole by itself.
void setStyleSheet(QWidget *widget, const QString &styleSheet);

// Adds rules to the widget's sheet; text still held for the first show
// stays held, and comes with them.
void appendStyleSheet(QWidget *widget, const QString &rules);

}  // namespace ShownStyleSheets

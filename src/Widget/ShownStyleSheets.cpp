/*
 * Moves style sheet text held in a dynamic property into the widget's real sheet, at once for
 * visible widgets and at the first Show event for hidden ones. install() records the current sheet
 * of such a hidden widget in one FirstShow filter owned by the window, and apply() compares
 * against that record to see whether the sheet was replaced meanwhile.
 */
#include "ShownStyleSheets.h"

#include <QEvent>
#include <QHash>
#include <QVariant>
#include <QWidget>

namespace {

// Adds the held text to the style sheet the widget had when the form was
// built. A sheet the window's code has set since is whole by itself (a
// greyed field, the home picture cleared), so the held text is dropped.
void apply(QWidget *widget, const QString &formSheet)
{
    const QString shown = widget->property(ShownStyleSheets::kProperty).toString();
    // Cleared before the checks, so the text is used up even when it is then dropped.
    widget->setProperty(ShownStyleSheets::kProperty, QVariant());
    if (shown.isEmpty() || widget->styleSheet() != formSheet)
        return;
    widget->setStyleSheet(formSheet.isEmpty() ? shown : formSheet + QLatin1Char('\n') + shown);
}

class FirstShow : public QObject
{
public:
    using QObject::QObject;

    void watch(QWidget *widget)
    {
        mFormSheets.insert(widget, widget->styleSheet());
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            // Both the filter and the record go at the first show, so later shows leave the sheet
            // alone.
            watched->removeEventFilter(this);
            apply(static_cast<QWidget *>(watched), mFormSheets.take(watched));
        }
        return false;
    }

private:
    QHash<QObject *, QString> mFormSheets;
};

}  // namespace

void ShownStyleSheets::install(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren() leaves out the window itself, which may hold text too.
    widgets.prepend(window);
    FirstShow *filter = nullptr;
    for (QWidget *widget : qAsConst(widgets)) {
        if (widget->property(kProperty).toString().isEmpty())
            continue;
        if (widget->isVisible()) {
            apply(widget, widget->styleSheet());
            continue;
        }
        if (!filter)
            filter = new FirstShow(window);
        filter->watch(widget);
    }
}

void ShownStyleSheets::appendStyleSheet(QWidget *widget, const QString &rules)
{
    const QString held = widget->property(kProperty).toString();
    if (!held.isEmpty()) {
        widget->setProperty(kProperty, held + QLatin1Char('\n') + rules);
        return;
    }
    // Nothing is held, so the rules go straight into the live sheet.
    const QString sheet = widget->styleSheet();
    widget->setStyleSheet(sheet.isEmpty() ? rules : sheet + QLatin1Char('\n') + rules);
}

void ShownStyleSheets::setStyleSheet(QWidget *widget, const QString &styleSheet)
{
    widget->setProperty(kProperty, QVariant());
    widget->setStyleSheet(styleSheet);
}

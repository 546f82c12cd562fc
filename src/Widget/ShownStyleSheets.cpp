#include "ShownStyleSheets.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {

void apply(QWidget *widget)
{
    const QString shown = widget->property(ShownStyleSheets::kProperty).toString();
    widget->setProperty(ShownStyleSheets::kProperty, QVariant());
    const QString own = widget->styleSheet();
    widget->setStyleSheet(own.isEmpty() ? shown : own + QLatin1Char('\n') + shown);
}

class FirstShow : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            watched->removeEventFilter(this);
            apply(static_cast<QWidget *>(watched));
        }
        return false;
    }
};

}  // namespace

void ShownStyleSheets::install(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    FirstShow *filter = nullptr;
    for (QWidget *widget : qAsConst(widgets)) {
        if (widget->property(kProperty).toString().isEmpty())
            continue;
        if (widget->isVisible()) {
            apply(widget);
            continue;
        }
        if (!filter)
            filter = new FirstShow(window);
        widget->installEventFilter(filter);
    }
}

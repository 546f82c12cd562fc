#include "ElidedText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <functional>

namespace {

// The tool tip this code set, so a text that fits again loses it.
const char kElidedToolTip[] = "voxmiraElidedToolTip";

int buttonRoom(QAbstractButton *button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    int room = button->style()->subElementRect(element, &opt, button).width();
    if (!opt.icon.isNull())
        room -= opt.iconSize.width() + 4;
    return room;
}

void showFitting(QWidget *widget, const QString &text, int room,
                 const std::function<void(const QString &)> &setText)
{
    const QString elided = widget->fontMetrics().elidedText(text, Qt::ElideRight, room);
    if (elided != text) {
        setText(elided);
        widget->setToolTip(text);
        widget->setProperty(kElidedToolTip, text);
    } else if (widget->property(kElidedToolTip).isValid()) {
        if (widget->toolTip() == widget->property(kElidedToolTip).toString())
            widget->setToolTip(QString());
        widget->setProperty(kElidedToolTip, QVariant());
    }
}

}  // namespace

void elideWhereCut(QWidget *root, const QStringList &objectNames)
{
    for (const QString &name : objectNames) {
        QWidget *widget = root->findChild<QWidget *>(name);
        if (!widget)
            continue;
        // The style sheet's font and padding count.
        widget->ensurePolished();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const int m = label->margin();
            showFitting(label, label->text(), label->contentsRect().width() - 2 * m,
                        [label](const QString &t) { label->setText(t); });
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            showFitting(button, button->text(), buttonRoom(button),
                        [button](const QString &t) { button->setText(t); });
        }
    }
}

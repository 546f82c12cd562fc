#include "ElidedText.h"

#include "Widget/ShownStyleSheets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QStyledItemDelegate>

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

// What QComboBox::paintEvent draws, with the closed text elided to the room
// the style gives the label (the edit field, less the current icon).
class ComboBoxElider : public QObject
{
public:
    explicit ComboBoxElider(QComboBox *combo) : QObject(combo), mCombo(combo)
    {
        combo->installEventFilter(this);
        combo->view()->window()->installEventFilter(this);
        connect(combo, &QComboBox::currentTextChanged, this, [this] { showFittingText(); });
        if (combo->isVisible())
            showFittingText();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mCombo) {
            switch (event->type()) {
            case QEvent::Paint:
                if (mCombo->isEditable())
                    return false;
                paint();
                return true;
            case QEvent::Show:
            case QEvent::Resize:
            case QEvent::FontChange:
            case QEvent::StyleChange: showFittingText(); break;
            default: break;
            }
        } else if (event->type() == QEvent::Show) {
            widenList(static_cast<QWidget *>(watched));
        }
        return false;
    }

private:
    QStyleOptionComboBox option() const
    {
        QStyleOptionComboBox opt;
        opt.initFrom(mCombo);
        opt.editable = mCombo->isEditable();
        opt.frame = mCombo->hasFrame();
        opt.subControls = QStyle::SC_All;
        if (mCombo->hasFocus() && !opt.editable)
            opt.state |= QStyle::State_Selected;
        if (mCombo->view()->isVisible()) {
            opt.state |= QStyle::State_On | QStyle::State_Sunken;
            opt.activeSubControls = QStyle::SC_ComboBoxArrow;
        }
        opt.currentText = mCombo->currentText();
        opt.currentIcon = mCombo->itemIcon(mCombo->currentIndex());
        opt.iconSize = mCombo->iconSize();
        return opt;
    }

    int labelRoom(const QStyleOptionComboBox &opt) const
    {
        int room =
            mCombo->style()
                ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, mCombo)
                .width();
        if (!opt.currentIcon.isNull())
            room -= opt.iconSize.width() + 4;
        // The common style keeps a pixel clear on either side.
        return room - 2;
    }

    QString shownText(const QStyleOptionComboBox &opt) const
    {
        return mCombo->fontMetrics().elidedText(opt.currentText, Qt::ElideRight, labelRoom(opt));
    }

    void showFittingText()
    {
        mCombo->ensurePolished();
        const QStyleOptionComboBox opt = option();
        const QString shown = shownText(opt);
        const QVariant elided = mCombo->property(kElidedToolTip);
        if (shown != opt.currentText) {
            // The form's own tool tip comes back once the text fits again.
            if (!elided.isValid() || mCombo->toolTip() != elided.toString())
                mOwnToolTip = mCombo->toolTip();
            // A tool tip of the form's own stays, the whole text under it.
            const QString tip = mOwnToolTip.isEmpty()
                                    ? opt.currentText
                                    : mOwnToolTip + QLatin1Char('\n') + opt.currentText;
            mCombo->setToolTip(tip);
            mCombo->setProperty(kElidedToolTip, tip);
        } else if (elided.isValid()) {
            if (mCombo->toolTip() == elided.toString())
                mCombo->setToolTip(mOwnToolTip);
            mCombo->setProperty(kElidedToolTip, QVariant());
        }
    }

    void paint()
    {
        QStylePainter painter(mCombo);
        painter.setPen(mCombo->palette().color(QPalette::Text));
        QStyleOptionComboBox opt = option();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        opt.currentText = shownText(opt);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }

    // The list opens as wide as the box; an entry wider than that widens it,
    // kept on the screen.
    void widenList(QWidget *popup)
    {
        QAbstractItemView *view = mCombo->view();
        int needed = view->sizeHintForColumn(mCombo->modelColumn()) + 2 * view->frameWidth()
                     + (popup->width() - view->width());
        if (mCombo->count() > mCombo->maxVisibleItems())
            needed += view->verticalScrollBar()->sizeHint().width();
        if (needed <= popup->width())
            return;
        QRect geometry = popup->geometry();
        geometry.setWidth(needed);
        if (const QScreen *screen = mCombo->screen()) {
            const QRect room = screen->availableGeometry();
            if (geometry.right() > room.right())
                geometry.moveRight(room.right());
            if (geometry.left() < room.left())
                geometry.moveLeft(room.left());
        }
        popup->setGeometry(geometry);
    }

    QComboBox *mCombo;
    QString mOwnToolTip;
};

}  // namespace

namespace {

// Every list opens as a list, not as a menu over the box: a menu grows to
// the screen's height whatever the number of visible items. The row under
// the pointer is the current one, drawn like every list's chosen row: the
// form's fill, dark words and a dark bar that stands out from the other rows.
const char kListRows[] =
    "QComboBox{combobox-popup:0;}"
    "QComboBox QAbstractItemView{selection-color:#333333;}"
    "QComboBox QAbstractItemView::item:selected,QComboBox QAbstractItemView::item:hover{"
    "background:#ACDBDD;color:#333333;border-left:3px solid #17578D;}";

void showAsList(QComboBox *combo)
{
    // Only a styled delegate draws the rows the sheets describe.
    if (!qobject_cast<QStyledItemDelegate *>(combo->itemDelegate()))
        combo->setItemDelegate(new QStyledItemDelegate(combo));
    ShownStyleSheets::appendStyleSheet(combo, QString::fromLatin1(kListRows));
    combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace

void elideComboBox(QComboBox *combo)
{
    static const char kElider[] = "voxmiraComboBoxElider";
    if (combo->property(kElider).toBool())
        return;
    combo->setProperty(kElider, true);
    showAsList(combo);
    new ComboBoxElider(combo);
}

void elideComboBoxes(QWidget *root)
{
    for (QComboBox *combo : root->findChildren<QComboBox *>())
        elideComboBox(combo);
}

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

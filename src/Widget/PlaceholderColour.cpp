/*
 * Attaches an event filter to each text field below a widget and lets it set the placeholder
 * colour anew whenever the field's style or palette changes. lightenPlaceholders() finds the
 * fields, lightenField() marks each so that it gets one filter only, and lighten() does the
 * colouring. Fields added later need another call.
 */
#include "Widget/PlaceholderColour.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class PlaceholderLightener : public QObject
{
public:
    explicit PlaceholderLightener(QWidget *field) : QObject(field), mField(field)
    {
        field->installEventFilter(this);
        // A field that is already polished may send no further Polish event, so it is done at
        // once.
        if (field->testAttribute(Qt::WA_WState_Polished))
            lighten();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // A style sheet sets the placeholder's colour with the text's when it
        // polishes the field, after the filter has seen the polish: every
        // change of the palette is looked at again.
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange
            || event->type() == QEvent::PaletteChange)
            lighten();
        return false;
    }

private:
    // The colour is worked out from the text colour, not the placeholder's, so repeats do not fade
    // it further: alpha 255 gives 127 each time. setPalette() brings a PaletteChange back to the
    // filter, and the comparison ends that loop, as nothing differs the second time.
    void lighten()
    {
        QPalette palette = mField->palette();
        bool changed = false;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QColor colour = palette.color(group, QPalette::Text);
            colour.setAlpha(colour.alpha() / 2);
            if (palette.color(group, QPalette::PlaceholderText) != colour) {
                palette.setColor(group, QPalette::PlaceholderText, colour);
                changed = true;
            }
        }
        if (changed)
            mField->setPalette(palette);
    }

    QWidget *mField;
};

void lightenField(QWidget *field)
{
    static const char kLightened[] = "voxmiraPlaceholderLightened";
    if (field->property(kLightened).toBool())
        return;
    field->setProperty(kLightened, true);
    new PlaceholderLightener(field);
}

}  // namespace

void lightenPlaceholders(QWidget *root)
{
    for (QLineEdit *field : root->findChildren<QLineEdit *>())
        lightenField(field);
    for (QTextEdit *field : root->findChildren<QTextEdit *>())
        lightenField(field);
    for (QPlainTextEdit *field : root->findChildren<QPlainTextEdit *>())
        lightenField(field);
}

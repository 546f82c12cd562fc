/*
 * Checks five designed dialogs against expected values written out by hand: widget names, classes,
 * parents, geometry, stacking order, chosen properties and texts. A form's name is the key to it
 * all: makeForm turns it into a pair of setup and retranslate calls, while rowsOf, sizeOf and
 * textsOf turn it into what the built dialog must show. The _data slots hand these names and
 * values to the test slot they belong to, and a test builds fresh dialogs for itself, so no widget
 * state passes from one row to the next. The last two tests use a concrete form class directly and
 * compare the language list and the keyboard keys with the program's own tables.
 */
#include "StyleSheetUrls.h"
#include "TaggingTranslator.h"
#include "TestMain.h"
#include "Utils/LanguageTables.h"
#include "Widget/FloatingBoxForm.h"
#include "Widget/SoftKeyboardKeys.h"
#include "Widget/TextTranslateDialog1600Form.h"
#include "ui_InputMenu1Dialog1600.h"
#include "ui_SoftKeyboardDialog1600.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// A designed form built on a bare dialog, as its window will build it.
struct Form
{
    // Call setupUi first: both functions work on the same form record, and retranslateUi has
    // widgets to refresh only once setupUi has made them.
    std::function<void(QDialog *)> setupUi;
    std::function<void(QDialog *)> retranslateUi;
};

// Wraps a form class in two std::function members, so that form classes of different types can be
// returned and used as one type.
template <typename Record>
Form formOf()
{
    // The two lambdas share the record, which lives as long as either of them. A shared pointer is
    // needed because std::function demands callables that can be copied, which rules out a lambda
    // owning a unique_ptr.
    auto record = std::make_shared<Record>();
    return {[record](QDialog *d) { record->setupUi(d); },
            [record](QDialog *d) { record->retranslateUi(d); }};
}

// Maps a name from kForms to its form class. A name that matches no branch gets the keyboard form,
// so a new form needs its own branch here as well as in rowsOf, sizeOf and textsOf.
Form makeForm(const QString &name)
{
    if (name == QLatin1String("FocusFollowDialog1600"))
        return formOf<Ui::FocusFollowDialog1600>();
    if (name == QLatin1String("NoFocusFollowDialog1600"))
        return formOf<Ui::NoFocusFollowDialog1600>();
    if (name == QLatin1String("TextTranslateDialog1600"))
        return formOf<Ui::TextTranslateDialog1600>();
    if (name == QLatin1String("InputMenu1Dialog1600"))
        return formOf<Ui::InputMenu1Dialog1600>();
    return formOf<Ui::SoftKeyboardDialog1600>();
}

// These strings serve as test row names, as lookup keys, and as the object name that setupUi gives
// to a dialog without one. build() compares that object name with the key, which ties makeForm's
// branches to the right forms.
const QStringList kForms{
    QStringLiteral("FocusFollowDialog1600"), QStringLiteral("NoFocusFollowDialog1600"),
    QStringLiteral("TextTranslateDialog1600"), QStringLiteral("InputMenu1Dialog1600"),
    QStringLiteral("SoftKeyboardDialog1600")};

// The caret box adds them to the form it shares with the fixed box.
const QStringList kCaretArrows{QStringLiteral("mDictationImageTop"),
                               QStringLiteral("mTranslateImageTop"),
                               QStringLiteral("mTranslateImageInitTop")};

// The form's own widgets, without the parts Qt builds inside them.
QList<QWidget *> formWidgets(QDialog *dialog)
{
    // The search goes through the whole widget tree below the dialog, so nested frames and pages
    // are included, while the dialog itself is not. Inner parts such as a text edit's viewport
    // carry names starting with "qt_" or no name at all, and both kinds are dropped.
    QList<QWidget *> widgets;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            widgets << w;
    }
    return widgets;
}

// What structure() expects of one widget. The geometry is relative to the parent, as
// QWidget::geometry() reports it.
struct Row
{
    QString name;
    QString className;
    QString parent;
    QRect geometry;
    // Compared with isHidden(), the widget's own state and not its visibility on screen.
    // TranslateShadow in the caret box is therefore false although its page, TranslateView, is
    // true.
    bool hidden;
};

// Row for a widget that is not hidden itself. The class name must be the exact one from the
// meta-object, so "TextEdit" and "QTextEdit" are different expectations, and "label" in that
// column is a class, not an object name.
Row w(const QString &name, const QString &className, const QString &parent, int x, int y, int width,
      int height)
{
    return {name, className, parent, QRect(x, y, width, height), false};
}

// Row for a page of a stacked widget. The page fills the stack from its origin, and the stack
// hides the pages that are not current, hence hidden is the opposite of current.
Row page(const QString &name, const QString &stack, QSize size, bool current)
{
    return {name, QStringLiteral("QWidget"), stack, QRect(QPoint(0, 0), size), !current};
}

// The order of rows is free here, since structure() looks widgets up by name and sorts before it
// compares lists. Stacking order has its own tables in stacking_data().
QList<Row> focusFollowRows()
{
    const QSize box(300, 179);
    // Geometry is nested, so a child's numbers count from its parent's corner. DictationLayout at
    // (8, 7) with 90 x 98 leaves the same margin on both sides of the 106 x 112 DictationShadow: 8
    // + 90 + 8 = 106 and 7 + 98 + 7 = 112.
    return {
        w("mStackedWidget", "QStackedWidget", "FocusFollowDialog1600", 0, 0, 300, 179),
        page("DictationView", "mStackedWidget", box, true),
        page("TranslateView", "mStackedWidget", box, false),
        page("TranslateInitView", "mStackedWidget", box, false),
        w("DictationShadow", "QFrame", "DictationView", 0, 0, 106, 112),
        w("DictationLayout", "QFrame", "DictationShadow", 8, 7, 90, 98),
        w("mDictationImageMic", "QLabel", "DictationLayout", 32, 20, 26, 34),
        w("mDictationTextLanguage", "label", "DictationLayout", 16, 68, 58, 24),
        w("mDictationImageMic_0", "QLabel", "DictationLayout", 32, 20, 26, 34),
        w("mDictationImageSpeak", "QLabel", "DictationLayout", 3, 25, 84, 25),
        w("mDictationImageTop", "QLabel", "DictationLayout", 37, 0, 17, 8),
        w("TranslateShadow", "QFrame", "TranslateView", 0, 0, 300, 179),
        w("TranslateLayout", "QFrame", "TranslateShadow", 0, 0, 300, 179),
        w("Layout1", "QLabel", "TranslateLayout", 0, 0, 300, 64),
        w("mButtonSend", "QPushButton", "TranslateLayout", 88, 148, 80, 30),
        w("mLine2", "QLabel", "TranslateLayout", 0, 100, 300, 4),
        w("mTranslateImageMic", "QLabel", "TranslateLayout", 137, 20, 26, 34),
        w("mButtonSetSendMode", "QPushButton", "TranslateLayout", 172, 148, 40, 30),
        w("mTextTranslateTargetOut", "TextEdit", "TranslateLayout", 45, 106, 254, 26),
        w("Layout2", "QLabel", "TranslateLayout", 0, 64, 300, 115),
        w("mButtonTranslateEdit2", "QPushButton", "TranslateLayout", 260, 30, 24, 24),
        w("mTranslateTextSourceLanguage", "QLabel", "TranslateLayout", 5, 71, 40, 25),
        w("mButtonTranslateChangeLang", "label", "TranslateLayout", 220, 30, 38, 24),
        w("mTextTranslateSourceOut", "TextEdit", "TranslateLayout", 45, 67, 254, 26),
        w("mTranslateTextTargetLanguage", "QLabel", "TranslateLayout", 5, 111, 40, 25),
        w("mTranslateImageTop", "QLabel", "TranslateLayout", 135, 0, 30, 15),
        w("mTranslateImageMic_0", "QLabel", "TranslateLayout", 137, 20, 26, 34),
        w("mLine3", "QLabel", "TranslateLayout", 0, 144, 300, 4),
        w("mLabelShowHint", "QLabel", "TranslateLayout", 100, 129, 110, 15),
        w("mButtonFollowSpeak", "QPushButton", "TranslateLayout", 267, 100, 25, 21),
        w("mTranslateImageChange", "QLabel", "TranslateInitView", 91, 130, 118, 18),
        w("mTranslateChangeTargetLanguage", "QLabel", "TranslateInitView", 160, 130, 23, 20),
        w("LayoutInit1", "QLabel", "TranslateInitView", 0, 0, 300, 64),
        w("Layout0", "QLabel", "TranslateInitView", 0, 64, 300, 115),
        w("mTranslateImageSpeak", "QLabel", "TranslateInitView", 91, 90, 118, 18),
        w("mTranslateChangeSourceLanguage", "QLabel", "TranslateInitView", 118, 130, 23, 20),
        w("mTranslateImageMic_1", "QLabel", "TranslateInitView", 137, 20, 26, 34),
        w("mTranslateImageInitTop", "QLabel", "TranslateInitView", 135, 0, 30, 15),
        w("mButtonInitTranslateEdit2", "QPushButton", "TranslateInitView", 260, 30, 24, 24),
        w("mButtonInitTranslateChangeLang", "label", "TranslateInitView", 220, 30, 38, 24),
    };
}

// Close to the caret box's table, but not a copy: the three arrows are missing, the current page
// is TranslateInitView, the separators are called mLine and mLine1, and several positions differ,
// such as 25 instead of 20 for the top of mTranslateImageMic. A change to one box's layout must be
// entered in its own table.
QList<Row> noFocusFollowRows()
{
    const QSize box(300, 179);
    // Some rectangles coincide on purpose of the table, as with mTranslateImageMic and
    // mTranslateImageMic_0. Layout1 and Layout2 together fill the page: 64 + 115 = 179.
    return {
        w("mStackedWidget", "QStackedWidget", "NoFocusFollowDialog1600", 0, 0, 300, 179),
        page("DictationView", "mStackedWidget", box, false),
        page("TranslateView", "mStackedWidget", box, false),
        page("TranslateInitView", "mStackedWidget", box, true),
        w("DictationShadow", "QFrame", "DictationView", 0, 0, 106, 112),
        w("DictationLayout", "QFrame", "DictationShadow", 8, 7, 90, 98),
        w("mDictationImageMic", "QLabel", "DictationLayout", 32, 20, 26, 34),
        w("mDictationImageMic_0", "QLabel", "DictationLayout", 32, 20, 26, 34),
        w("mDictationTextLanguage", "label", "DictationLayout", 16, 68, 58, 24),
        w("mDictationImageSpeak", "QLabel", "DictationLayout", 3, 25, 84, 25),
        w("TranslateShadow", "QFrame", "TranslateView", 0, 0, 300, 179),
        w("TranslateLayout", "QFrame", "TranslateShadow", 0, 0, 300, 179),
        w("Layout1", "QLabel", "TranslateLayout", 0, 0, 300, 64),
        w("Layout2", "QLabel", "TranslateLayout", 0, 64, 300, 115),
        w("mTranslateImageMic_0", "QLabel", "TranslateLayout", 137, 25, 26, 34),
        w("mTranslateTextSourceLanguage", "QLabel", "TranslateLayout", 5, 71, 40, 25),
        w("mTranslateTextTargetLanguage", "QLabel", "TranslateLayout", 5, 108, 40, 25),
        w("mTranslateImageMic", "QLabel", "TranslateLayout", 137, 25, 26, 34),
        w("mLine", "QLabel", "TranslateLayout", 0, 98, 300, 4),
        w("mButtonSend", "QPushButton", "TranslateLayout", 88, 148, 80, 30),
        w("mTextTranslateTargetOut", "TextEdit", "TranslateLayout", 45, 104, 254, 26),
        w("mButtonTranslateEdit2", "QPushButton", "TranslateLayout", 260, 30, 24, 24),
        w("mTextTranslateSourceOut", "TextEdit", "TranslateLayout", 45, 67, 254, 26),
        w("mButtonSetSendMode", "QPushButton", "TranslateLayout", 172, 148, 40, 30),
        w("mButtonTranslateChangeLang", "label", "TranslateLayout", 220, 30, 38, 24),
        w("mLine1", "QLabel", "TranslateLayout", 0, 144, 300, 4),
        w("mLabelShowHint", "QLabel", "TranslateLayout", 100, 129, 110, 15),
        w("mButtonFollowSpeak", "QPushButton", "TranslateLayout", 267, 100, 25, 21),
        w("LayoutInit1", "QLabel", "TranslateInitView", 0, 0, 300, 64),
        w("mTranslateImageMic_1", "QLabel", "TranslateInitView", 137, 25, 26, 34),
        w("Layout0", "QLabel", "TranslateInitView", 0, 64, 300, 115),
        w("mTranslateImageSpeak", "QLabel", "TranslateInitView", 91, 84, 118, 18),
        w("mTranslateImageChange", "QLabel", "TranslateInitView", 91, 119, 118, 18),
        w("mTranslateChangeTargetLanguage", "QLabel", "TranslateInitView", 160, 117, 23, 20),
        w("mTranslateChangeSourceLanguage", "QLabel", "TranslateInitView", 118, 117, 23, 20),
        w("mButtonInitTranslateEdit2", "QPushButton", "TranslateInitView", 260, 30, 24, 24),
        w("mButtonInitTranslateChangeLang", "label", "TranslateInitView", 220, 30, 38, 24),
    };
}

// This form has no stacked widget, so no row is a page and none is hidden. Menu and Bg divide the
// height of gridFrame between them: 38 + 262 = 300.
QList<Row> textTranslateRows()
{
    return {
        w("Shadow", "QFrame", "TextTranslateDialog1600", 0, 0, 380, 300),
        w("gridFrame", "QFrame", "Shadow", 0, 0, 380, 300),
        w("Menu", "QFrame", "gridFrame", 0, 0, 380, 38),
        w("mButtonClose", "QPushButton", "Menu", 349, 1, 30, 35),
        w("mComboTextTranslateLanguage", "QComboBox", "Menu", 130, 10, 171, 22),
        w("label", "QLabel", "Menu", 50, 5, 81, 31),
        w("Bg", "QFrame", "gridFrame", 0, 38, 380, 262),
        w("mButtonEdit", "QPushButton", "Bg", 320, 8, 20, 20),
        w("mButtonCopy", "QPushButton", "Bg", 350, 8, 20, 20),
        w("mTextSource", "QLabel", "Bg", 10, 36, 41, 20),
        w("mTextTarget", "QLabel", "Bg", 10, 140, 141, 20),
        w("line", "QLabel", "Bg", 0, 135, 380, 4),
        w("mTextEditSource", "TextEdit", "Bg", 10, 57, 369, 70),
        w("mTextEditTarget", "QTextEdit", "Bg", 10, 161, 369, 70),
        w("mLabelShow", "QLabel", "Bg", 110, 8, 151, 21),
        w("mButtonFollowSpeak", "QPushButton", "Bg", 340, 140, 25, 21),
    };
}

// Both pages measure 220 x 180, but Menu1 holds fewer entries: its background frame starts at y =
// 61 and is 119 high, so it ends at the same bottom edge, 180, as the full-height frame of Menu2.
QList<Row> inputMenuRows()
{
    const QSize panel(220, 180);
    return {
        w("stackedWidget", "QStackedWidget", "InputMenu1Dialog1600", 0, 0, 220, 180),
        page("Menu1", "stackedWidget", panel, false),
        w("Menu1ShadowFrame", "QFrame", "Menu1", 0, 0, 220, 180),
        w("Menu1BgFrame", "QFrame", "Menu1ShadowFrame", 0, 61, 220, 119),
        w("Menu1CheckBoxDeleteSign", "QCheckBox", "Menu1BgFrame", 5, 3, 210, 24),
        w("Menu1CheckBoxSetClickMode", "QCheckBox", "Menu1BgFrame", 5, 33, 210, 24),
        w("Menu1ButtonQuit", "QPushButton", "Menu1BgFrame", 1, 90, 218, 28),
        w("Menu1Line0", "QLabel", "Menu1BgFrame", 5, 30, 210, 1),
        w("Menu1Line1", "QLabel", "Menu1BgFrame", 5, 60, 210, 1),
        w("Menu1ButtonSoftKeyboard", "QPushButton", "Menu1BgFrame", 5, 63, 210, 24),
        w("mLabelRemove1", "QLabel", "Menu1BgFrame", 40, 3, 151, 24),
        w("mLabelClick1", "QLabel", "Menu1BgFrame", 40, 32, 151, 24),
        page("Menu2", "stackedWidget", panel, true),
        w("Menu2ShadowFrame", "QFrame", "Menu2", 0, 0, 220, 180),
        w("Menu2BgFrame", "QFrame", "Menu2ShadowFrame", 0, 0, 220, 180),
        w("Menu2ButtonCopy", "QPushButton", "Menu2BgFrame", 5, 123, 210, 24),
        w("Menu2ButtonSelectAndCopy", "QPushButton", "Menu2BgFrame", 5, 93, 210, 24),
        w("Menu2ButtonQuit", "QPushButton", "Menu2BgFrame", 1, 151, 218, 28),
        w("Menu2Line1", "QLabel", "Menu2BgFrame", 5, 60, 210, 1),
        w("Menu2CheckBoxSetClickMode", "QCheckBox", "Menu2BgFrame", 5, 33, 210, 24),
        w("Menu2CheckBoxDeleteSign", "QCheckBox", "Menu2BgFrame", 5, 3, 210, 24),
        w("Menu2ButtonSoftKeyboard", "QPushButton", "Menu2BgFrame", 5, 63, 210, 24),
        w("Menu2Line0", "QLabel", "Menu2BgFrame", 5, 30, 210, 1),
        w("Menu2Line2", "QLabel", "Menu2BgFrame", 5, 90, 210, 1),
        w("Menu2Line3", "QLabel", "Menu2BgFrame", 5, 120, 210, 1),
        w("mLabelClick2", "QLabel", "Menu2BgFrame", 40, 3, 151, 24),
        w("mLabelRemove2", "QLabel", "Menu2BgFrame", 40, 32, 151, 24),
    };
}

// Symbol keys 1 to 34, then the editing keys from left to right.
QStringList keyNames()
{
    // The order of this list matters: softKeyboardRows() computes a key's position from its index.
    QStringList names;
    // The number is padded to two digits, so 1 gives mButton01 and 34 gives mButton34. These names
    // take the indices 0 to 33.
    for (int n = 1; n <= 34; ++n)
        names << QStringLiteral("mButton%1").arg(n, 2, 10, QLatin1Char('0'));
    // Nine more names at indices 34 to 42, which makes 43 keys in all, the count that the table
    // test expects of SoftKeyboardKeys.
    names << QStringList{"mButtonReturnLast", "mButtonPreviousSign", "mButtonUpSign",
                         "mButtonDownSign",   "mButtonNextSign",     "mButtonBackspace",
                         "mButtonSpace",      "mButtonDelete",       "mButtonEnter"};
    return names;
}

// Five widgets are listed by hand and the 43 keys are computed, because their sizes are uniform.
// The x positions come from a table since their steps are uneven: 36 pixels at first, then mostly
// 34, with a 35 and a 33 in the middle.
QList<Row> softKeyboardRows()
{
    QList<Row> rows{
        w("bgFrame", "QFrame", "SoftKeyboardDialog1600", 0, 0, 652, 132),
        w("mCheckChangeSignOnOff", "QCheckBox", "bgFrame", 13, 29, 42, 56),
        w("gridFrame1", "QFrame", "bgFrame", 10, 90, 635, 34),
        w("mButtonClose", "QPushButton", "bgFrame", 625, 5, 15, 15),
        w("label", "QLabel", "bgFrame", 40, 0, 201, 25),
    };
    // Two rows of 17 symbol keys, 22 x 22, at these x positions; the editing
    // keys are 63 x 22 and 70 pixels apart inside their frame.
    const int xs[] = {70,  106, 140, 174, 208, 242, 276, 311, 344,
                      378, 412, 446, 480, 514, 548, 582, 616};
    const QStringList names = keyNames();
    // Key 17 takes xs[16] = 616 in the upper row at y = 32, and key 18 wraps round to xs[0] = 70
    // in the lower row at y = 60.
    for (int n = 1; n <= 34; ++n)
        rows << w(names.at(n - 1), "PushButton", "bgFrame", xs[(n - 1) % 17], n <= 17 ? 32 : 60, 22,
                  22);
    // The first editing key, index 34, lies at x = 5 and the last, index 42, at 5 + 70 * 8 = 565.
    // That one ends at 628, inside the 635 pixels of gridFrame1.
    for (int i = 34; i < names.size(); ++i)
        rows << w(names.at(i), "PushButton", "gridFrame1", 5 + 70 * (i - 34), 6, 63, 22);
    return rows;
}

// Must choose by the same names as makeForm, with the keyboard again as the last case, or a form
// would be checked against another form's rows.
QList<Row> rowsOf(const QString &form)
{
    if (form == QLatin1String("FocusFollowDialog1600"))
        return focusFollowRows();
    if (form == QLatin1String("NoFocusFollowDialog1600"))
        return noFocusFollowRows();
    if (form == QLatin1String("TextTranslateDialog1600"))
        return textTranslateRows();
    if (form == QLatin1String("InputMenu1Dialog1600"))
        return inputMenuRows();
    return softKeyboardRows();
}

// Here the two boxes share the final return, unlike in makeForm and rowsOf, where the keyboard
// comes last.
QSize sizeOf(const QString &form)
{
    if (form == QLatin1String("TextTranslateDialog1600"))
        return {380, 300};
    if (form == QLatin1String("InputMenu1Dialog1600"))
        return {220, 180};
    if (form == QLatin1String("SoftKeyboardDialog1600"))
        return {652, 132};
    return {300, 179};
}

// The texts each form sets; an empty source means the text function blanks it.
QMap<QString, QString> textsOf(const QString &form)
{
    // A missing key and an empty value mean different things. In texts(), a label or button
    // without an entry fails the test unless it is one of the caret arrows, while an entry with an
    // empty value demands that the text be empty.
    QMap<QString, QString> texts;
    // The stored null string compares equal to an empty one, so it does not matter which of the
    // two a widget returns.
    auto blank = [&texts](const QStringList &names) {
        for (const QString &n : names)
            texts.insert(n, QString());
    };
    if (form == QLatin1String("FocusFollowDialog1600")
        || form == QLatin1String("NoFocusFollowDialog1600")) {
        // These are the source texts that translations are looked up by, so they must match the
        // form letter for letter, including the different wording of the two speak prompts.
        texts.insert(QStringLiteral("mDictationImageSpeak"), QStringLiteral("pls speak!"));
        texts.insert(QStringLiteral("mButtonSend"), QStringLiteral("Send"));
        texts.insert(QStringLiteral("mLabelShowHint"), QStringLiteral("Translating..."));
        texts.insert(QStringLiteral("mTranslateImageSpeak"), QStringLiteral("please speak!"));
        blank({"mDictationImageMic",
               "mDictationTextLanguage",
               "mDictationImageMic_0",
               "Layout1",
               "mTranslateImageMic",
               "Layout2",
               "mTranslateTextSourceLanguage",
               "mButtonTranslateChangeLang",
               "mTranslateTextTargetLanguage",
               "mTranslateImageMic_0",
               "mTranslateImageChange",
               "mTranslateChangeTargetLanguage",
               "LayoutInit1",
               "Layout0",
               "mTranslateChangeSourceLanguage",
               "mTranslateImageMic_1",
               "mButtonInitTranslateChangeLang",
               "mButtonSetSendMode",
               "mButtonTranslateEdit2",
               "mButtonFollowSpeak",
               "mButtonInitTranslateEdit2"});
        // The separators are the one difference between the boxes' texts, because they have
        // different names in the two forms. stacking_data() makes the same replacement.
        if (form == QLatin1String("FocusFollowDialog1600"))
            blank({"mLine2", "mLine3"});
        else
            blank({"mLine", "mLine1"});
    } else if (form == QLatin1String("TextTranslateDialog1600")) {
        // The text edits and the language list have no entries: textOf() does not read them, and
        // texts() checks the edits on their own.
        texts.insert(QStringLiteral("label"), QStringLiteral("Translate"));
        texts.insert(QStringLiteral("mTextSource"), QStringLiteral("Text:"));
        texts.insert(QStringLiteral("mTextTarget"), QStringLiteral("Translated Text:"));
        blank({"mButtonClose", "mButtonEdit", "mButtonCopy", "line", "mLabelShow",
               "mButtonFollowSpeak"});
    } else if (form == QLatin1String("InputMenu1Dialog1600")) {
        for (const char *n : {"Menu1ButtonQuit", "Menu2ButtonQuit"})
            texts.insert(QString::fromLatin1(n), QStringLiteral("Exit voice typing"));
        for (const char *n : {"Menu1ButtonSoftKeyboard", "Menu2ButtonSoftKeyboard"})
            texts.insert(QString::fromLatin1(n), QStringLiteral("Quick editing keyboard"));
        // On page 1 the two labels' names are the other way round from their texts.
        for (const char *n : {"mLabelRemove1", "mLabelClick2"})
            texts.insert(QString::fromLatin1(n), QStringLiteral("Remove punctuation"));
        // On the second page mLabelClick2 carries the punctuation text and lies at y = 3 beside
        // Menu2CheckBoxDeleteSign, while mLabelRemove2 carries the click text at y = 32 beside
        // Menu2CheckBoxSetClickMode. On the first page mLabelRemove1 and mLabelClick1 match their
        // texts.
        for (const char *n : {"mLabelClick1", "mLabelRemove2"})
            texts.insert(QString::fromLatin1(n), QStringLiteral("Support click mode"));
        texts.insert(QStringLiteral("Menu2ButtonCopy"), QStringLiteral("Copy"));
        texts.insert(QStringLiteral("Menu2ButtonSelectAndCopy"),
                     QStringLiteral("Select all and copy"));
        blank({"Menu1CheckBoxDeleteSign", "Menu1CheckBoxSetClickMode", "Menu2CheckBoxDeleteSign",
               "Menu2CheckBoxSetClickMode", "Menu1Line0", "Menu1Line1", "Menu2Line0", "Menu2Line1",
               "Menu2Line2", "Menu2Line3"});
    } else {
        texts.insert(QStringLiteral("label"), QStringLiteral("Quick editing keyboard"));
        // The keys show pictures from their style sheets, so their button text is expected to be
        // empty.
        blank(keyNames());
        blank({"mCheckChangeSignOnOff", "mButtonClose"});
    }
    return texts;
}

// QLabel and QAbstractButton have no common base that offers text(), so both casts are tried;
// check boxes and push buttons come under the second. Any other widget yields an empty string,
// which is why texts() skips such widgets before its strict comparison.
QString textOf(QWidget *widget)
{
    if (auto *l = qobject_cast<QLabel *>(widget))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(widget))
        return b->text();
    return QString();
}

// Counterpart of textOf() for the same two families; other widgets are left alone. On a label,
// setText() replaces a picture, so pictures have to be checked before this is used.
void setTextOf(QWidget *widget, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(widget))
        l->setText(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(widget))
        b->setText(text);
}

}  // namespace

// Qt Test runs the private slots as tests, calling a slot's _data partner first and then the slot
// once for each row that it added. The last two slots have no such partner and run once.
class TestForms : public QObject
{
    Q_OBJECT

private slots:
    void build_data();
    void build();
    void structure_data();
    void structure();
    void stacking_data();
    void stacking();
    void properties_data();
    void properties();
    void texts_data();
    void texts();
    void selectorsNameTheirOwnWidget_data();
    void selectorsNameTheirOwnWidget();
    void bubbleListIsRebuiltByTheTextFunction();
    void keyboardKeysShowTheirTablePictures();
};

// The selector test takes its rows from here too, so a change to this list of rows affects both
// tests.
void TestForms::build_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &f : kForms)
        QTest::newRow(qPrintable(f)) << f;
}

void TestForms::build()
{
    QFETCH(QString, form);
    QDialog dialog;
    // The temporary Form and its record are gone after this statement. The widgets stay, since
    // they are children of the dialog.
    makeForm(form).setupUi(&dialog);
    QCOMPARE(dialog.objectName(), form);
    QCOMPARE(dialog.size(), sizeOf(form));
    // A widget without a locale of its own follows the default one, so this checks that the form
    // sets US English itself, whatever the machine uses.
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    // Without a layout nothing moves the widgets, which is what makes fixed rectangles in the
    // tables meaningful.
    QVERIFY(!dialog.layout());

    // A name given before setupUi must survive, so the form may name the dialog only when it has
    // none.
    QDialog named;
    named.setObjectName(QStringLiteral("kept"));
    makeForm(form).setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("kept"));
}

// Adds one row for each expected widget, titled like "SoftKeyboardDialog1600/mButton01", so that a
// failure points to a single widget.
void TestForms::structure_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("hidden");
    for (const QString &f : kForms) {
        for (const Row &r : rowsOf(f))
            QTest::addRow("%s/%s", qPrintable(f), qPrintable(r.name))
                << f << r.name << r.className << r.parent << r.geometry << r.hidden;
        // The empty name marks a row that compares the complete list of names. The widget rows
        // find what is missing from the form; this one also finds what the form has beyond the
        // table. Its other columns are fillers.
        QTest::addRow("%s/nothing else", qPrintable(f))
            << f << QString() << QString() << QString() << QRect() << false;
    }
}

void TestForms::structure()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(bool, hidden);

    QDialog dialog;
    makeForm(form).setupUi(&dialog);
    // Hidden states and the size of the current page are settled when the dialog is shown, so both
    // are read afterwards.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    if (name.isEmpty()) {
        // Repeated names stay in the lists, so a widget present twice is noticed as well. Sorting
        // removes the difference between the search order and the order of the table.
        QStringList expected, actual;
        for (const Row &r : rowsOf(form))
            expected << r.name;
        for (QWidget *widget : formWidgets(&dialog))
            actual << widget->objectName();
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
        // Leaves before the lookups below, which need a name.
        return;
    }
    const QList<QWidget *> named = dialog.findChildren<QWidget *>(name);
    // Names must be unique within a form, as findChild() in the other tests would otherwise pick
    // one of several widgets.
    QCOMPARE(named.size(), 1);
    QWidget *widget = named.first();
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QVERIFY(widget->parentWidget());
    // For the outermost widgets the parent is the dialog, which bears the form's name because it
    // had none when setupUi ran.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Has to come before the page is made current below, since that shows the page and would
    // change the state being compared.
    QCOMPARE(widget->isHidden(), hidden);
    // A page is laid out over the whole stack once it is the one shown.
    if (auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget()))
        stack->setCurrentWidget(widget);
    QCOMPARE(widget->geometry(), geometry);
}

// Lists the direct children of a container from bottom to top. The order decides who is seen and
// who gets the mouse where siblings overlap: mButtonFollowSpeak comes last in the common list
// because its rectangle cuts into that of mTextTranslateTargetOut.
void TestForms::stacking_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("bottomToTop");

    // Both boxes stack the form's widgets alike; the caret box's arrows lie
    // on top, the fixed box's prompt over its level microphone.
    const QStringList translate{"Layout1",
                                "mTranslateImageMic",
                                "Layout2",
                                "mButtonTranslateEdit2",
                                "mButtonTranslateChangeLang",
                                "mLine2",
                                "mTextTranslateTargetOut",
                                "mTextTranslateSourceOut",
                                "mTranslateTextSourceLanguage",
                                "mTranslateTextTargetLanguage",
                                "mTranslateImageMic_0",
                                "mLine3",
                                "mButtonSetSendMode",
                                "mButtonSend",
                                "mLabelShowHint",
                                "mButtonFollowSpeak"};
    const QStringList translateInit{"LayoutInit1",
                                    "Layout0",
                                    "mTranslateImageChange",
                                    "mTranslateImageSpeak",
                                    "mTranslateChangeSourceLanguage",
                                    "mTranslateChangeTargetLanguage",
                                    "mTranslateImageMic_1",
                                    "mButtonInitTranslateEdit2",
                                    "mButtonInitTranslateChangeLang"};
    const QString focus = QStringLiteral("FocusFollowDialog1600");
    QTest::newRow("follow/DictationLayout")
        << focus << "DictationLayout"
        << QStringList{"mDictationImageSpeak", "mDictationImageMic", "mDictationImageMic_0",
                       "mDictationTextLanguage", "mDictationImageTop"};
    QTest::newRow("follow/TranslateLayout")
        << focus << "TranslateLayout" << translate + QStringList{"mTranslateImageTop"};
    QTest::newRow("follow/TranslateInitView")
        << focus << "TranslateInitView" << translateInit + QStringList{"mTranslateImageInitTop"};

    const QString fixed = QStringLiteral("NoFocusFollowDialog1600");
    QTest::newRow("fixed/DictationLayout")
        << fixed << "DictationLayout"
        << QStringList{"mDictationImageMic", "mDictationImageSpeak", "mDictationImageMic_0",
                       "mDictationTextLanguage"};
    QStringList fixedTranslate = translate;
    // Works on a copy, so the list for the caret box stays as it was. The replacement acts on
    // parts of strings, and here it changes just one entry each time: mLine2 becomes mLine and
    // mLine3 becomes mLine1, at their old places in the order.
    fixedTranslate.replaceInStrings(QStringLiteral("mLine2"), QStringLiteral("mLine"));
    fixedTranslate.replaceInStrings(QStringLiteral("mLine3"), QStringLiteral("mLine1"));
    QTest::newRow("fixed/TranslateLayout") << fixed << "TranslateLayout" << fixedTranslate;
    QTest::newRow("fixed/TranslateInitView") << fixed << "TranslateInitView" << translateInit;

    const QString bubble = QStringLiteral("TextTranslateDialog1600");
    QTest::newRow("bubble/gridFrame: body above title bar")
        << bubble << "gridFrame" << QStringList{"Menu", "Bg"};
    QTest::newRow("bubble/Bg (creation order)")
        << bubble << "Bg" << QStringList{"mButtonEdit",     "mButtonCopy", "mTextSource",
                                         "mTextTarget",     "line",        "mTextEditSource",
                                         "mTextEditTarget", "mLabelShow",  "mButtonFollowSpeak"};

    // On both menu pages the check boxes come last, above the labels. Menu1CheckBoxDeleteSign
    // spans x from 5 to 215 and covers mLabelRemove1, which spans 40 to 191 in the same line, so a
    // click on the words reaches the check box. Raising the labels would take that click away.
    const QString menu = QStringLiteral("InputMenu1Dialog1600");
    QTest::newRow("menu/Menu1BgFrame")
        << menu << "Menu1BgFrame" << QStringList{"Menu1Line0",
                                                 "Menu1Line1",
                                                 "Menu1ButtonSoftKeyboard",
                                                 "Menu1ButtonQuit",
                                                 "mLabelRemove1",
                                                 "mLabelClick1",
                                                 "Menu1CheckBoxDeleteSign",
                                                 "Menu1CheckBoxSetClickMode"};
    QTest::newRow("menu/Menu2BgFrame") << menu << "Menu2BgFrame"
                                       << QStringList{"Menu2ButtonCopy",
                                                      "Menu2ButtonSelectAndCopy",
                                                      "Menu2ButtonQuit",
                                                      "Menu2Line1",
                                                      "Menu2ButtonSoftKeyboard",
                                                      "Menu2Line0",
                                                      "Menu2Line2",
                                                      "Menu2Line3",
                                                      "mLabelClick2",
                                                      "mLabelRemove2",
                                                      "Menu2CheckBoxDeleteSign",
                                                      "Menu2CheckBoxSetClickMode"};
}

// The dialog need not be shown, because the order of children is already fixed by creating and
// raising them in setupUi.
void TestForms::stacking()
{
    QFETCH(QString, form);
    QFETCH(QString, container);
    QFETCH(QStringList, bottomToTop);
    QDialog dialog;
    makeForm(form).setupUi(&dialog);
    QWidget *parent = dialog.findChild<QWidget *>(container);
    QVERIFY(parent);
    // Qt keeps a parent's children in stacking order, bottom first.
    QStringList actual;
    // children() gives direct children, without the deeper levels, and may hold objects that are
    // not widgets, which are passed over. Unlike in formWidgets(), a widget without a name is kept
    // and shows up as an empty string, which fails the comparison.
    for (QObject *child : parent->children()) {
        if (child->isWidgetType() && !child->objectName().startsWith(QLatin1String("qt_")))
            actual << child->objectName();
    }
    QCOMPARE(actual, bottomToTop);
}

// Holds settings that neither geometry nor texts reveal. Values travel as QVariant so that
// alignments, sizes, numbers and booleans fit in one column.
void TestForms::properties_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    const QVariant centred = QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    const QVariant leftCentred =
        QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    const QVariant noMenu = QVariant::fromValue(Qt::NoContextMenu);
    // Builds the row title from form, widget and property. The property name is stored as bytes
    // because QObject::property() takes a C string.
    auto add = [](const char *form, const char *name, const char *property, const QVariant &value) {
        QTest::addRow("%s/%s/%s", form, name, property)
            << QString::fromLatin1(form) << QString::fromLatin1(name) << QByteArray(property)
            << value;
    };

    for (const char *f : {"FocusFollowDialog1600", "NoFocusFollowDialog1600"}) {
        for (const char *n : {"mDictationTextLanguage", "mLabelShowHint", "mTranslateImageSpeak",
                              "mTranslateChangeTargetLanguage", "mTranslateChangeSourceLanguage"})
            add(f, n, "alignment", centred);
        for (const char *n : {"mTextTranslateSourceOut", "mTextTranslateTargetOut"})
            add(f, n, "contextMenuPolicy", noMenu);
        // A QSize does not convert to an integer, so properties() compares this one as a whole
        // value.
        add(f, "mButtonSend", "iconSize", QSize(22, 22));
    }
    // Index 0 is DictationView, the page marked current in focusFollowRows(); the two tables must
    // agree.
    add("FocusFollowDialog1600", "mStackedWidget", "currentIndex", 0);
    add("FocusFollowDialog1600", "mDictationImageSpeak", "alignment", centred);
    add("FocusFollowDialog1600", "mButtonSetSendMode", "contextMenuPolicy",
        QVariant::fromValue(Qt::DefaultContextMenu));

    // Index 2 is TranslateInitView, again the page marked current in the row table.
    add("NoFocusFollowDialog1600", "mStackedWidget", "currentIndex", 2);
    add("NoFocusFollowDialog1600", "mDictationImageSpeak", "alignment",
        QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)));
    // The first name is the form's own, which properties() resolves to the dialog itself.
    for (const char *n : {"NoFocusFollowDialog1600", "mStackedWidget", "DictationLayout",
                          "TranslateLayout", "TranslateInitView"})
        add("NoFocusFollowDialog1600", n, "contextMenuPolicy", noMenu);
    // With this policy a right click makes the button emit customContextMenuRequested, so a window
    // can open a menu of its own. The caret box's button keeps the default policy, as its row
    // above demands.
    add("NoFocusFollowDialog1600", "mButtonSetSendMode", "contextMenuPolicy",
        QVariant::fromValue(Qt::CustomContextMenu));

    add("TextTranslateDialog1600", "mComboTextTranslateLanguage", "layoutDirection",
        QVariant::fromValue(Qt::LeftToRight));
    add("TextTranslateDialog1600", "mTextEditSource", "contextMenuPolicy", noMenu);
    // With this policy the context menu is made from the actions added to the widget, whereas the
    // source edit shows none.
    add("TextTranslateDialog1600", "mTextEditTarget", "contextMenuPolicy",
        QVariant::fromValue(Qt::ActionsContextMenu));
    add("TextTranslateDialog1600", "mLabelShow", "alignment", centred);
    add("TextTranslateDialog1600", "mTextEditSource", "readOnly", false);

    // Index 1 is Menu2, the page marked current in inputMenuRows().
    add("InputMenu1Dialog1600", "stackedWidget", "currentIndex", 1);
    add("InputMenu1Dialog1600", "Menu1CheckBoxDeleteSign", "layoutDirection",
        QVariant::fromValue(Qt::LeftToRight));
    for (const char *n : {"mLabelRemove1", "mLabelClick1", "mLabelClick2", "mLabelRemove2"})
        add("InputMenu1Dialog1600", n, "alignment", leftCentred);
    for (const char *n : {"Menu1CheckBoxDeleteSign", "Menu1CheckBoxSetClickMode",
                          "Menu2CheckBoxDeleteSign", "Menu2CheckBoxSetClickMode"})
        add("InputMenu1Dialog1600", n, "checked", false);

    add("SoftKeyboardDialog1600", "mCheckChangeSignOnOff", "checked", false);
}

void TestForms::properties()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QDialog dialog;
    makeForm(form).setupUi(&dialog);
    // A search among children never finds the dialog itself, so its name is handled apart.
    QObject *object = name == form ? &dialog : dialog.findChild<QObject *>(name);
    QVERIFY(object);
    const QVariant actual = object->property(property.constData());
    // property() returns an invalid value for a name that the object does not know, so a misspelt
    // property stops here. Past this point booleans and flags go through toInt(): false is 0, and
    // Qt::AlignCenter is 0x80 + 0x04 = 132.
    QVERIFY(actual.isValid());
    // Enumerations and flags compare as their integers.
    if (value.canConvert<int>() && actual.canConvert<int>())
        QCOMPARE(actual.toInt(), value.toInt());
    else
        QCOMPARE(actual, value);
}

void TestForms::texts_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &f : kForms)
        QTest::newRow(qPrintable(f)) << f;
}

// Goes through three stages whose order matters: the texts right after setup, the pictures after a
// plain retranslation, and last the texts after a retranslation over foreign content. The last
// stage destroys the labels' pictures, so it cannot come earlier.
void TestForms::texts()
{
    QFETCH(QString, form);
    const QMap<QString, QString> expected = textsOf(form);
    // The keyboard's title belongs to its window, not to the form.
    const bool formSetsTitle = form != QLatin1String("SoftKeyboardDialog1600");

    QDialog dialog;
    // Kept in a variable, because retranslateUi must later run on the very record that setupUi
    // filled.
    Form f = makeForm(form);
    f.setupUi(&dialog);
    // Compares just the names found in the table. The stricter rule, that a label or button must
    // have an entry, is applied in the final loop.
    for (QWidget *widget : formWidgets(&dialog)) {
        if (expected.contains(widget->objectName()))
            QCOMPARE(textOf(widget), expected.value(widget->objectName()));
    }
    QCOMPARE(dialog.windowTitle(), formSetsTitle ? QStringLiteral("Dialog") : QString());

    // Pictures stay: an empty text on a label that shows one changes nothing.
    f.retranslateUi(&dialog);
    // Checks labels with "Mic" in their name and the one called "line". The pixmap is asked for by
    // value, so a label without one gives a null pixmap and no pointer is involved.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->objectName().contains(QLatin1String("Mic"))
            || label->objectName() == QLatin1String("line"))
            QVERIFY2(!label->pixmap(Qt::ReturnByValue).isNull(), qPrintable(label->objectName()));
    }

    // The window fills texts at run time; a change of view language runs the
    // text function again.
    const QList<QWidget *> widgets = formWidgets(&dialog);
    // Gives even the blank texts something to lose: if the widgets were still empty, a text
    // function that forgot to blank one would pass unnoticed.
    for (QWidget *widget : widgets) {
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget))
            setTextOf(widget, QStringLiteral("filled"));
    }
    // The contents of the text edits belong to the user, so a change of view language must leave
    // them as they are.
    for (QTextEdit *edit : dialog.findChildren<QTextEdit *>())
        edit->setPlainText(QStringLiteral("kept"));
    dialog.setWindowTitle(QStringLiteral("Title"));
    // Puts the context in brackets before the source text, so the result shows both that a text
    // was translated and under which context it was looked up.
    TaggingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // A bare QDialog does not refresh the form when a translator is installed, so the text
    // function is called by hand.
    f.retranslateUi(&dialog);
    // Removed at once, so that later rows and tests see plain source texts again.
    QCoreApplication::removeTranslator(&translator);

    // The two boxes build one form, named after their common class.
    const bool box = form.endsWith(QLatin1String("FocusFollowDialog1600"));
    // The send button of either box is thus expected to read "[FloatingBoxDialog]Send", while the
    // close entry of the menu reads "[InputMenu1Dialog1600]Exit voice typing".
    const QString context = QStringLiteral("[") + (box ? QStringLiteral("FloatingBoxDialog") : form)
                            + QStringLiteral("]");
    for (QWidget *widget : widgets) {
        if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget))
            continue;
        const QString name = widget->objectName();
        // The caret box's arrows are its own, outside the form and its texts.
        if (kCaretArrows.contains(name))
            continue;
        // A label or button newly added to a form fails here until textsOf() lists it, with an
        // empty text if need be.
        QVERIFY2(expected.contains(name),
                 qPrintable(name + QStringLiteral(" has no text in the form")));
        const QString source = expected.value(name);
        // Blank texts are set without translation, so they are expected to be empty and not to
        // carry the bare context tag.
        QCOMPARE(textOf(widget), source.isEmpty() ? QString() : context + source);
    }
    for (QTextEdit *edit : dialog.findChildren<QTextEdit *>())
        QCOMPARE(edit->toPlainText(), QStringLiteral("kept"));
    // The keyboard form must leave the title "Title" untouched, while the other forms overwrite it
    // with their translated one.
    QCOMPARE(dialog.windowTitle(),
             formSetsTitle ? context + QStringLiteral("Dialog") : QStringLiteral("Title"));
}

void TestForms::selectorsNameTheirOwnWidget_data()
{
    build_data();
}

void TestForms::selectorsNameTheirOwnWidget()
{
    // A selector naming another widget leaves the sheet's own widget unstyled.
    QFETCH(QString, form);
    // A style sheet is read from the widget it was set on; styleSheet() does not include what
    // comes from parents. The dialog's own sheet is not examined, as formWidgets() leaves the
    // dialog out.
    QDialog dialog;
    makeForm(form).setupUi(&dialog);
    // Captures the word after each # sign, which can be an object name or a colour.
    const QRegularExpression selector(QStringLiteral("#(\\w+)"));
    for (QWidget *widget : formWidgets(&dialog)) {
        const QString sheet = widget->styleSheet();
        QRegularExpressionMatchIterator it = selector.globalMatch(sheet);
        while (it.hasNext()) {
            // Words of 3, 6 or 8 hexadecimal digits count as colours and are skipped. A name such
            // as mButton01 contains other letters, so it is compared.
            const QRegularExpressionMatch m = it.next();
            // Colours such as #FFFFFF are no selectors.
            if (m.captured(1).contains(QRegularExpression(
                    QStringLiteral("^([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"))))
                continue;
            QCOMPARE(m.captured(1), widget->objectName());
        }
    }
}

// Pins down what a window has to expect when the text function runs again: the language list is
// emptied and filled anew, and the user's choice is lost on the way.
void TestForms::bubbleListIsRebuiltByTheTextFunction()
{
    QDialog dialog;
    Ui::TextTranslateDialog1600 ui;
    ui.setupUi(&dialog);
    QComboBox *list = ui.mComboTextTranslateLanguage;
    QCOMPARE(list->count(), GoogleTranslateLanguageCount);
    // The row number in the list is also the index into the language table, so the two orders must
    // stay the same.
    for (int row = 0; row < GoogleTranslateLanguageCount; ++row)
        QCOMPARE(list->itemText(row), GoogleTranslateLanguages[row].englishName);
    QCOMPARE(list->currentIndex(), 0);
    // Fixes the number used below by its text, so a reordered table is noticed here first.
    QCOMPARE(list->itemText(12), QStringLiteral("English"));

    // A row other than 0 is chosen so that the reset can be observed, and before the spy exists,
    // so that this change is not counted.
    list->setCurrentIndex(12);
    // The overload is named because currentIndexChanged may exist for both an index and a text.
    QSignalSpy changes(list, QOverload<int>::of(&QComboBox::currentIndexChanged));
    TaggingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ui.retranslateUi(&dialog);
    QCoreApplication::removeTranslator(&translator);
    // Clearing the list reports -1, and the first item added makes row 0 current, which reports 0.
    // A slot connected to this signal therefore has to cope with -1 and with a choice that the
    // user did not make.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(0).toInt(), -1);
    QCOMPARE(changes.at(1).at(0).toInt(), 0);
    QCOMPARE(list->count(), GoogleTranslateLanguageCount);
    QCOMPARE(list->itemText(0), QStringLiteral("[TextTranslateDialog1600]Arabic"));
    // A name with a letter outside ASCII shows that the source text passes through translation
    // undamaged.
    QCOMPARE(list->itemText(30), QString::fromUtf8("[TextTranslateDialog1600]Norwegian Bokmål"));
}

// Compares the built keyboard with the table behind it, in both directions: the form's buttons
// must show the table's pictures, and a lookup by name must lead back to the table's entry.
void TestForms::keyboardKeysShowTheirTablePictures()
{
    QDialog dialog;
    Ui::SoftKeyboardDialog1600 ui;
    ui.setupUi(&dialog);
    QCOMPARE(int(SoftKeyboardKeys.size()), 43);
    // The loop variable has to be a reference, because the address of the entry is compared below;
    // a copy would have another one.
    for (const SoftKeyboardKey &key : SoftKeyboardKeys) {
        auto *button = dialog.findChild<PushButton *>(key.name);
        QVERIFY2(button, qPrintable(key.name));
        // The lookup returns a pointer into the table itself, not to a copy.
        QCOMPARE(softKeyboardKey(key.name), &key);
        // Every key starts with its Chinese or its common pictures.
        const QStringList expected{softKeyboardImage(key.imageSet, key.image, 0),
                                   softKeyboardImage(key.imageSet, key.image, 1),
                                   softKeyboardImage(key.imageSet, key.image, 2)};
        // The same three pictures, in the same order, must come from the sheet set by the form and
        // from the function that builds a key's sheet, so refreshing a key with that function does
        // not alter its initial look.
        QCOMPARE(urlsIn(button->styleSheet()), expected);
        QCOMPARE(urlsIn(softKeyboardKeyStyleSheet(key.imageSet, key.image)), expected);
        // A virtual key of 0 marks a symbol key, and exactly those entries must have a Chinese
        // text; the editing keys must have none.
        const bool symbol = key.virtualKey == 0;
        QCOMPARE(key.chinese.isEmpty(), !symbol);
        // "mButton" has 7 letters, so mid(7) leaves the number: mButton28 gives 28 and switches
        // sets, mButton29 gives 29 and does not. For mButtonEnter the rest is no number and
        // toInt() returns 0, which would pass the limit, so the symbol condition is needed as
        // well.
        QCOMPARE(softKeyboardKeySwitchesSet(key), symbol && key.name.mid(7).toInt() <= 28);
    }
    // The lookup minds upper and lower case and returns null for an unknown name. mButtonClose is
    // a button of this form but no key, so it must not be found either.
    QVERIFY(!softKeyboardKey(QStringLiteral("mbutton01")));
    QVERIFY(!softKeyboardKey(QStringLiteral("mButtonClose")));
}

// The moc file follows because TestForms is declared in a source file: its meta-object code needs
// the class definition above and has to be compiled together with it.
VOXMIRA_TEST_MAIN(TestForms)
#include "tst_forms.moc"

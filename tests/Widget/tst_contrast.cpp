// Every window and page the pictures show: each text a label or a button
// draws over one of the resource tree's pictures stands out from it by 4.5:1,
// and a button's text does so in its hover and pressed looks too. The text's
// colour and what lies under it are measured on the window itself: drawn with
// and without the texts, and without the pictures to tell where they lie.

#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/AppFonts.h"
#include "WordContrast.h"
#include "snapshots/Snapshot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOption>

namespace {

// A widget that draws a text, and how to take the text away and give it back.
struct Text
{
    QPointer<QWidget> widget;
    QString text;
};

QString textOf(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->pixmap().isNull() && !label->movie() ? label->text() : QString();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    return QString();
}

void setTextOf(QWidget *w, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(text);
}

// The widget's rectangle in the window, clipped by its ancestors.
QRect visiblePart(QWidget *w)
{
    QWidget *top = w->window();
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return r & top->rect();
}

QList<Text> textsOf(QWidget *top)
{
    QList<Text> texts;
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : qAsConst(widgets)) {
        if (!w->isVisible() || w->window() != top || visiblePart(w).isEmpty())
            continue;
        const QString text = textOf(w);
        if (!text.trimmed().isEmpty())
            texts.append({w, text});
    }
    return texts;
}

QImage grabbed(QWidget *top, const QRect &area = QRect())
{
    return top->grab(area.isNull() ? top->rect() : area).toImage();
}

QImage withoutTexts(QWidget *top, const QList<Text> &texts)
{
    for (const Text &t : texts)
        setTextOf(t.widget, QString());
    const QImage image = grabbed(top);
    for (const Text &t : texts)
        setTextOf(t.widget, t.text);
    return image;
}

// The window with every picture its style sheets name left out.
QImage withoutPictures(QWidget *top, const QList<Text> &texts)
{
    static const QRegularExpression url(QStringLiteral("url\\([^)]*\\)"));
    QList<QPair<QPointer<QWidget>, QString>> sheets;
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : qAsConst(widgets)) {
        if (!w->styleSheet().contains(url))
            continue;
        sheets.append({w, w->styleSheet()});
        w->setStyleSheet(QString(w->styleSheet()).replace(url, QStringLiteral("none")));
    }
    const QImage image = withoutTexts(top, texts);
    for (const auto &sheet : qAsConst(sheets))
        if (sheet.first)
            sheet.first->setStyleSheet(sheet.second);
    return image;
}

QString describe(const Text &t, const QString &look, const WordContrast::Measure &m)
{
    return QStringLiteral("%1 \"%2\"%3: %4 on %5 at (%6,%7), %8:1")
        .arg(t.widget->objectName(), t.text.left(40), look, m.ink.name(), m.background.name())
        .arg(m.at.x())
        .arg(m.at.y())
        .arg(m.ratio, 0, 'f', 2);
}

// Whether most of the text's glyphs lie where a picture draws.
bool onPicture(const QImage &withText, const QImage &under, const QImage &bare, const QRect &area)
{
    int covered = 0, glyphs = 0;
    const QImage a = withText.convertToFormat(QImage::Format_ARGB32);
    const QImage b = under.convertToFormat(QImage::Format_ARGB32);
    const QImage c = bare.convertToFormat(QImage::Format_ARGB32);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            ++glyphs;
            covered += b.pixel(x, y) != c.pixel(x, y);
        }
    }
    return covered * 2 > glyphs;
}

// One look of a button (hover or pressed), drawn with and without its text.
WordContrast::Measure buttonLook(QAbstractButton *button, bool hover, bool down)
{
    QWidget *top = button->window();
    const QRect area = visiblePart(button);
    button->setAttribute(Qt::WA_UnderMouse, hover);
    button->setDown(down);
    const QImage with = grabbed(top, area);
    const QString text = button->text();
    button->setText(QString());
    const QImage under = grabbed(top, area);
    button->setText(text);
    button->setDown(false);
    button->setAttribute(Qt::WA_UnderMouse, false);
    return WordContrast::measure(with, under, QRect(QPoint(0, 0), area.size()));
}

QStringList check(QWidget *top)
{
    const QList<Text> texts = textsOf(top);
    const QImage with = grabbed(top);
    const QImage under = withoutTexts(top, texts);
    const QImage bare = withoutPictures(top, texts);
    QStringList problems;
    for (const Text &t : texts) {
        const QRect area = visiblePart(t.widget);
        if (!onPicture(with, under, bare, area))
            continue;
        const WordContrast::Measure m = WordContrast::measure(with, under, area);
        if (m.ratio < WordContrast::kReadable)
            problems << describe(t, QString(), m);
        auto *button = qobject_cast<QAbstractButton *>(t.widget.data());
        if (!button || !button->isEnabled())
            continue;
        const struct
        {
            const char *name;
            bool hover, down;
        } looks[] = {{" hovered", true, false}, {" pressed", true, true}};
        for (const auto &look : looks) {
            const WordContrast::Measure s = buttonLook(button, look.hover, look.down);
            if (s.pixels > 0 && s.ratio < WordContrast::kReadable)
                problems << describe(t, QLatin1String(look.name), s);
        }
    }
    return problems;
}

// ---- the looks of a choice and the arrows of the drop-down lists ----

// 3:1, the least contrast WCAG 2 asks of what shows a control's state (1.4.11).
constexpr double kDiscernible = 3.0;

QImage opaqueGrab(QWidget *top, const QRect &area)
{
    return grabbed(top, area).convertToFormat(QImage::Format_ARGB32);
}

// Where a check box or radio button draws its picture, in the window.
QRect indicatorOf(QAbstractButton *button)
{
    QRect r = button->rect();
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
        r = button->style()->subElementRect(qobject_cast<QCheckBox *>(button)
                                                ? QStyle::SE_CheckBoxIndicator
                                                : QStyle::SE_RadioButtonIndicator,
                                            &option, button);
    }
    return r.translated(button->mapTo(button->window(), QPoint(0, 0))) & visiblePart(button);
}

// Whether the button draws pictures from a style sheet, its own or an
// ancestor's.
bool drawsPictures(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->styleSheet().contains(QLatin1String("url(")))
            return true;
    return false;
}

// One look of a checkable button: chosen or not, under the pointer or not.
QImage choiceLook(QAbstractButton *button, const QRect &area, bool checked, bool hover)
{
    button->setChecked(checked);
    button->setAttribute(Qt::WA_UnderMouse, hover);
    return opaqueGrab(button->window(), area);
}

struct ChoiceLooks
{
    QImage off, on, offHover, onHover;
};

ChoiceLooks choiceLooks(QAbstractButton *button, const QRect &area)
{
    // Neither the program nor a group may see the looks change: the button
    // is taken out of its group's exclusion for the time.
    const QSignalBlocker quiet(button);
    const bool wasChecked = button->isChecked();
    const bool autoExclusive = button->autoExclusive();
    QButtonGroup *group = button->group();
    const bool groupExclusive = group && group->exclusive();
    button->setAutoExclusive(false);
    if (group)
        group->setExclusive(false);
    ChoiceLooks looks;
    looks.off = choiceLook(button, area, false, false);
    looks.on = choiceLook(button, area, true, false);
    looks.offHover = choiceLook(button, area, false, true);
    looks.onHover = choiceLook(button, area, true, true);
    button->setAttribute(Qt::WA_UnderMouse, false);
    button->setChecked(wasChecked);
    if (group)
        group->setExclusive(groupExclusive);
    button->setAutoExclusive(autoExclusive);
    return looks;
}

// The pixels where the chosen look stands out from the unchosen one by 3:1.
QList<QPoint> choiceMark(const QImage &off, const QImage &on)
{
    QList<QPoint> mark;
    for (int y = 0; y < off.height(); ++y)
        for (int x = 0; x < off.width(); ++x)
            if (qAlpha(off.pixel(x, y)) == 255 && qAlpha(on.pixel(x, y)) == 255
                && WordContrast::ratio(QColor(off.pixel(x, y)), QColor(on.pixel(x, y)))
                       >= kDiscernible)
                mark << QPoint(x, y);
    return mark;
}

// At a glance: a mark as large as a tenth of the picture, or a check box's
// (a 10 x 10 square) where that is less.
int leastMark(const QRect &area)
{
    return qMin(area.width() * area.height() / 10, 100);
}

// How many of the mark's pixels the pointer's look leaves between the
// unchosen and the chosen one (by their luminance).
int betweenOnMark(const ChoiceLooks &looks, const QList<QPoint> &mark)
{
    int between = 0;
    for (const QPoint &p : mark) {
        const double off = WordContrast::luminance(QColor(looks.off.pixel(p)));
        const double on = WordContrast::luminance(QColor(looks.on.pixel(p)));
        const double hover = WordContrast::luminance(QColor(looks.offHover.pixel(p)));
        const double slack = qAbs(on - off) * 0.05;
        between += hover >= qMin(off, on) - slack && hover <= qMax(off, on) + slack;
    }
    return between;
}

QStringList checkChoices(QWidget *top, QSet<QString> *seen)
{
    QStringList problems;
    for (QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
        if (!button->isCheckable() || !button->isEnabled() || !button->isVisible()
            || !drawsPictures(button))
            continue;
        const QRect area = indicatorOf(button);
        const QString name = top->objectName() + QLatin1Char('/') + button->objectName();
        if (area.isEmpty() || seen->contains(name))
            continue;
        seen->insert(name);
        const ChoiceLooks looks = choiceLooks(button, area);
        const int least = leastMark(area);
        const QList<QPoint> mark = choiceMark(looks.off, looks.on);
        const QList<QPoint> hoverMark = choiceMark(looks.off, looks.onHover);
        const int between = betweenOnMark(looks, mark);
        if (mark.size() < least || hoverMark.size() < least || between * 10 < mark.size() * 9)
            problems << QStringLiteral("%1: chosen apart from unchosen by 3:1 on %2 px, under the "
                                       "pointer on %3 px (of %4, %5 wanted); the pointer's look "
                                       "between them on %6 px")
                            .arg(name)
                            .arg(mark.size())
                            .arg(hoverMark.size())
                            .arg(area.width() * area.height())
                            .arg(least)
                            .arg(between);
    }
    return problems;
}

// The drop-down list's arrow, with the arrow's picture or without it.
QImage comboLook(QComboBox *combo, const QRect &area, bool arrow, bool hover)
{
    const QString sheet = combo->styleSheet();
    if (!arrow)
        combo->setStyleSheet(sheet
                             + QStringLiteral("\nQComboBox::down-arrow,QComboBox::down-arrow:hover,"
                                              "QComboBox::down-arrow:pressed,QComboBox::down-arrow:"
                                              "on{image:none;}"));
    combo->setAttribute(Qt::WA_UnderMouse, hover);
    const QImage image = opaqueGrab(combo->window(), area);
    combo->setAttribute(Qt::WA_UnderMouse, false);
    if (!arrow)
        combo->setStyleSheet(sheet);
    return image;
}

QStringList checkChevrons(QWidget *top, QSet<QString> *seen)
{
    QStringList problems;
    for (QComboBox *combo : top->findChildren<QComboBox *>()) {
        if (!combo->isEnabled() || !combo->isVisible() || !drawsPictures(combo))
            continue;
        const QString name = top->objectName() + QLatin1Char('/') + combo->objectName();
        if (seen->contains(name))
            continue;
        seen->insert(name);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.subControls = QStyle::SC_All;
        const QRect dropDown = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxArrow, combo);
        const QRect area =
            dropDown.translated(combo->mapTo(top, QPoint(0, 0))) & visiblePart(combo);
        for (bool hover : {false, true}) {
            const WordContrast::Measure m = WordContrast::measure(
                comboLook(combo, area, true, hover), comboLook(combo, area, false, hover),
                QRect(QPoint(0, 0), area.size()));
            const QString look = hover ? QStringLiteral(" hovered") : QString();
            if (m.pixels == 0)
                problems << name + look + QStringLiteral(": no arrow drawn");
            else if (m.ratio < kDiscernible)
                problems << QStringLiteral("%1%2: arrow %3 on %4, %5:1")
                                .arg(name, look, m.ink.name(), m.background.name())
                                .arg(m.ratio, 0, 'f', 2);
        }
    }
    return problems;
}

// A row of an open list as drawn, the row under the pointer (current) or not.
QImage rowLook(QComboBox *combo, int row, bool current)
{
    QAbstractItemView *view = combo->view();
    const QModelIndex index = view->model()->index(row, combo->modelColumn());
    const QModelIndex other = view->model()->index(row == 0 ? 1 : 0, combo->modelColumn());
    view->setCurrentIndex(current ? index : other);
    view->scrollTo(index);
    QCoreApplication::processEvents();
    return view->viewport()
        ->grab(view->visualRect(index))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The row under the pointer of every list: its words readable on its fill,
// and marked apart from how the same row looks otherwise by 3:1 over a mark
// as tall as the row and at least two pixels wide.
QStringList checkListRows(QWidget *top)
{
    QStringList problems;
    for (QComboBox *combo : top->findChildren<QComboBox *>()) {
        if (combo->count() < 2 || !combo->isVisible())
            continue;
        const QString name = top->objectName() + QLatin1Char('/') + combo->objectName();
        combo->showPopup();
        QCoreApplication::processEvents();
        const QImage on = rowLook(combo, 1, true);
        const QImage off = rowLook(combo, 1, false);
        combo->hidePopup();
        QCoreApplication::processEvents();
        if (on.isNull() || on.size() != off.size()) {
            problems << name + QStringLiteral(": no row drawn");
            continue;
        }
        QHash<QRgb, int> fills;
        int marked = 0;
        for (int y = 0; y < on.height(); ++y) {
            for (int x = 0; x < on.width(); ++x) {
                ++fills[on.pixel(x, y)];
                marked += WordContrast::ratio(QColor(on.pixel(x, y)), QColor(off.pixel(x, y)))
                          >= kDiscernible;
            }
        }
        QRgb fill = 0;
        for (auto it = fills.cbegin(); it != fills.cend(); ++it)
            if (it.value() > fills.value(fill))
                fill = it.key();
        double words = 0;
        for (auto it = fills.cbegin(); it != fills.cend(); ++it)
            words = qMax(words, WordContrast::ratio(QColor(it.key()), QColor(fill)));
        if (marked < 2 * on.height())
            problems << QStringLiteral("%1: row under the pointer apart from the others by 3:1 "
                                       "on %2 px, needs %3")
                            .arg(name)
                            .arg(marked)
                            .arg(2 * on.height());
        if (words < WordContrast::kReadable)
            problems << QStringLiteral("%1: words of the row under the pointer on %2, %3:1")
                            .arg(name, QColor(fill).name())
                            .arg(words, 0, 'f', 2);
    }
    return problems;
}

}  // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wordsOnPicturesAreReadable_data();
    void wordsOnPicturesAreReadable();
    void checkFindsFaintWordsOnAPicture();
    void checkFindsChoicesHardToTellApart();
    void chosenLooksStandOut_data();
    void chosenLooksStandOut();
    void dropDownArrowsStandOut_data();
    void dropDownArrowsStandOut();
    void listRowsStandOut_data();
    void listRowsStandOut();
};

void TestContrast::initTestCase()
{
    installFontSubstitutions(PreferencesUtils::getInstance()->getUserPreferences().viewLanguage);
}

void TestContrast::wordsOnPicturesAreReadable_data()
{
    QTest::addColumn<int>("index");
    const QList<Snapshots::Entry> entries = Snapshots::entries();
    for (int i = 0; i < entries.size(); ++i) {
        // The language pictures repeat windows walked here in English; the
        // resource sheet is measured picture by picture in tst_resources; the
        // boxes' bare forms stand for FocusFollowBox_* and NoFocusFollowBox_*.
        static const QRegularExpression skipped(QStringLiteral(
            "^(Languages_.*|zh_res_images_\\d+|(No)?FocusFollowDialog1600_page\\d)$"));
        if (!skipped.match(entries.at(i).name).hasMatch())
            QTest::newRow(qPrintable(entries.at(i).name)) << i;
    }
}

namespace {

struct Findings
{
    QStringList words, choices, arrows;
};

// Each window and page of the pictures, shown once and measured by all
// three checks; each test function reports its own.
const Findings &findings(int index)
{
    static QHash<int, Findings> measured;
    static QSet<QString> seenChoices, seenArrows;
    const auto known = measured.constFind(index);
    if (known != measured.constEnd())
        return *known;
    Findings f;
    const Snapshots::Entry entry = Snapshots::entries().at(index);
    Snapshots::Shot shot;
    QWidget *widget = entry.make(shot);
    if (!widget) {
        f.words = f.choices = f.arrows = QStringList{entry.name + QStringLiteral(": no window")};
    } else {
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget)) {
            f.words = f.choices = f.arrows =
                QStringList{entry.name + QStringLiteral(": not shown")};
        } else {
            QCoreApplication::processEvents();
            f.words = check(widget);
            f.choices = checkChoices(widget, &seenChoices);
            f.arrows = checkChevrons(widget, &seenArrows);
        }
        widget->hide();
    }
    return measured[index] = f;
}

}  // namespace

void TestContrast::wordsOnPicturesAreReadable()
{
    QFETCH(int, index);
    const QStringList &problems = findings(index).words;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
}

// The check itself: a chosen look too close to the unchosen one is found,
// and so is a pointer's look more chosen than the choice; a choice told
// apart at a glance is not.
void TestContrast::checkFindsChoicesHardToTellApart()
{
    const auto picture = [](const char *name, const QColor &colour) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(colour);
        const QString file = QDir::temp().filePath(QLatin1String(name) + QStringLiteral(".png"));
        image.save(file);
        return file;
    };
    const QString off = picture("choice_off", QColor(0xE8, 0xF1, 0xF7));
    const QString on = picture("choice_on", QColor(0x2C, 0x54, 0x70));
    const QString faintOn = picture("choice_faint_on", QColor(0xC9, 0xDD, 0xEB));
    const QString between = picture("choice_between", QColor(0xC9, 0xDD, 0xEB));
    const QString beyond = picture("choice_beyond", QColor(0x12, 0x2A, 0x3A));
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(200, 60);
    window.setStyleSheet(QStringLiteral("QWidget#window { background: #FFFFFF; }"));
    const auto make = [&window, &off](const char *name, int x, const QString &checked,
                                      const QString &hover) {
        auto *box = new QCheckBox(&window);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(x, 10, 40, 40);
        box->setStyleSheet(QStringLiteral("QCheckBox::indicator{width:40px;height:40px;}"
                                          "QCheckBox::indicator:unchecked{image:url(")
                           + off
                           + QStringLiteral(");}QCheckBox::indicator:unchecked:hover{image:url(")
                           + hover + QStringLiteral(");}QCheckBox::indicator:checked{image:url(")
                           + checked + QStringLiteral(");}"));
    };
    make("faint", 0, faintOn, between);
    make("beyond", 60, on, beyond);
    make("clear", 120, on, between);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSet<QString> seen;
    const QString problems = checkChoices(&window, &seen).join(QLatin1Char('\n'));
    QVERIFY2(
        problems.contains(QLatin1String("window/faint: chosen apart from unchosen by 3:1 on 0 px")),
        qPrintable(problems));
    QVERIFY2(problems.contains(QLatin1String("window/beyond:")), qPrintable(problems));
    QVERIFY2(!problems.contains(QLatin1String("window/clear:")), qPrintable(problems));
}

void TestContrast::chosenLooksStandOut_data()
{
    wordsOnPicturesAreReadable_data();
}

// Every button of a choice drawn by pictures (a switch, a check box, a
// radio button, a tab) shows whether it is chosen at a glance: its chosen
// look, with or without the pointer over it, stands out from the unchosen
// one by 3:1 over a mark at least a tenth of its picture (or a check box's
// size), and the pointer over an unchosen one shows a look between the two,
// never one more chosen than the choice. A button is measured in the first
// picture that shows it; disabled ones only mirror a switch beside them.
void TestContrast::chosenLooksStandOut()
{
    QFETCH(int, index);
    const QStringList &problems = findings(index).choices;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
}

void TestContrast::dropDownArrowsStandOut_data()
{
    wordsOnPicturesAreReadable_data();
}

// The arrow of every drop-down list drawn by pictures stands out from the
// field under it by 3:1, with and without the pointer over the list.
void TestContrast::dropDownArrowsStandOut()
{
    QFETCH(int, index);
    const QStringList &problems = findings(index).arrows;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
}

void TestContrast::listRowsStandOut_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"MainWindow1600_page2_application", "MenuDialog1600_start",
                             "TextTranslateDialog1600_translated", "MainWindow1600_page7_proxy",
                             "MainWindow1600_page4_addCommand"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every drop-down list marks the row under the pointer as the chosen one,
// with readable words on it (the list opens from the window the picture
// shows).
void TestContrast::listRowsStandOut()
{
    QFETCH(QString, window);
    Snapshots::Shot shot;
    QWidget *top = nullptr;
    for (const Snapshots::Entry &entry : Snapshots::entries())
        if (entry.name == window)
            top = entry.make(shot);
    QVERIFY(top);
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top));
    const QStringList problems = checkListRows(top);
    top->hide();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
}

// The check itself: light words on a light picture are found, dark ones are
// not, nor light words on a plain style-sheet colour.
void TestContrast::checkFindsFaintWordsOnAPicture()
{
    QImage light(120, 30, QImage::Format_ARGB32);
    light.fill(QColor(0xE4, 0xF2, 0xFB));
    const QString file = QDir::temp().filePath(QStringLiteral("contrast_light.png"));
    QVERIFY(light.save(file));
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 100);
    window.setStyleSheet(QStringLiteral("QWidget#window { background: #FFFFFF; }"));
    auto *faint = new QPushButton(QStringLiteral("Faint"), &window);
    faint->setObjectName(QStringLiteral("faint"));
    faint->setGeometry(0, 0, 120, 30);
    faint->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #5AB4E9; font: bold "
                                        "15px; background-image: url(%1); }"
                                        "QPushButton:pressed { color: #A9D3EE; }")
                             .arg(file));
    auto *dark = new QPushButton(QStringLiteral("Dark"), &window);
    dark->setObjectName(QStringLiteral("dark"));
    dark->setGeometry(130, 0, 120, 30);
    dark->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #1B5E8C; font: bold "
                                       "15px; background-image: url(%1); }")
                            .arg(file));
    auto *plain = new QLabel(QStringLiteral("Plain"), &window);
    plain->setObjectName(QStringLiteral("plain"));
    plain->setGeometry(0, 50, 120, 30);
    plain->setStyleSheet(QStringLiteral("QLabel { color: #CCCCCC; font: bold 15px; }"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString problems = check(&window).join(QLatin1Char('\n'));
    QVERIFY2(problems.contains(QLatin1String("faint \"Faint\": #5ab4e9 on #e4f2fb")),
             qPrintable(problems));
    QVERIFY2(problems.contains(QLatin1String("faint \"Faint\" pressed: #a9d3ee on #e4f2fb")),
             qPrintable(problems));
    QVERIFY2(!problems.contains(QLatin1String("Dark")), qPrintable(problems));
    QVERIFY2(!problems.contains(QLatin1String("Plain")), qPrintable(problems));
}

VOXMIRA_TEST_MAIN(TestContrast)
#include "tst_contrast.moc"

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
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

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

}  // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wordsOnPicturesAreReadable_data();
    void wordsOnPicturesAreReadable();
    void checkFindsFaintWordsOnAPicture();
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

void TestContrast::wordsOnPicturesAreReadable()
{
    QFETCH(int, index);
    const Snapshots::Entry entry = Snapshots::entries().at(index);
    Snapshots::Shot shot;
    QWidget *widget = entry.make(shot);
    QVERIFY(widget);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QCoreApplication::processEvents();
    const QStringList problems = check(widget);
    widget->hide();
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

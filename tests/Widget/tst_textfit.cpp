// Every window and page the pictures show, in each of the four view languages:
// the text of every label, button, check box, radio button, group box, table
// header, closed combo box and empty field's placeholder fits its widget, no
// part of it lies outside a parent that clips it, and no two visible texts
// overlap; a combo box's list, a table's cells and a menu are wide enough for
// their entries, or (a closed combo box, a cell) show them elided with the
// whole text as tool tip. The fonts are set up through the
// program's own call, so this measures what a user sees.

#include "MainWindow1600Probe.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/AppFonts.h"
#include "Widget/ElidedText.h"
#include "snapshots/Snapshot.h"
#include "snapshots/SnapshotMainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// Texts that the window's own geometry cannot hold in every language: the
// window shows them elided ("…") with the whole text as the tool tip, which
// the check asks of them. Keyed by the widget's object name; why the text
// cannot fit.
struct Exemption
{
    const char *objectName;
    const char *why;
};
const Exemption kElided[] = {
    // Japanese, each wider than the main window's form draws it:
    // "送信するキーを入力してください" beside the second send option of the preferences page,
    {"label_22", "its neighbour option starts where the text would go on"},
    // "ドメイン:" before the proxy's address field,
    {"label_34", "the address field starts right after the label"},
    // "ウェブサイト" under the mouse website's tile on the application page,
    {"label_39", "the tile is as wide as its picture"},
    // "サードパーティアプリのマイクのアクセス許可" on the mouse page,
    {"mCheckAudioOnOffStatus", "the page is narrower than the text"},
    // "追加する", "削除する", "編集する" under the command list, beside their icons.
    {"mButtonAdd", "the button is drawn for two characters beside its icon"},
    {"mButtonDelete", "the button is drawn for two characters beside its icon"},
    {"mButtonEdit", "the button is drawn for two characters beside its icon"},
    // "話してください！", the prompt of both floating boxes, on its speech-bubble picture.
    {"mDictationImageSpeak", "the label is as wide as its picture"},
    {"mTranslateImageSpeak", "the label is as wide as its picture"},
    // A device name longer than "Voxmira Pro" in the tray panel.
    {"mTextDeviceName", "the name sits between the device picture and the panel's edge"},
};

const Exemption *exemptionFor(const QWidget *w)
{
    for (const Exemption &e : kElided)
        if (w->objectName() == QLatin1String(e.objectName))
            return &e;
    return nullptr;
}

// Rows of the view-language menu, English last, so later tests in the same
// process see the source texts.
struct Language
{
    const char *tag;
    int row;
};
const Language kLanguages[] = {{"zh", 1}, {"zhTW", 2}, {"ja", 3}, {"en", 0}};

// A text as drawn: the widget, where it stands in window coordinates, and the
// room its widget gives it.
struct DrawnText
{
    QWidget *widget;
    QString text;
    QRect inWindow;  // the text's own rectangle, unclipped
    QRect room;      // the rectangle the widget draws the text into, in window coordinates
};

QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The ink of laid-out text: the glyphs' own outlines, from whichever font
// draws each of them (a Latin family's CJK fallback has taller lines), so a
// full-width colon's blank or a line's leading is not taken for a cut.
QRectF inkOf(const QTextLayout &layout, const QPointF &offset = QPointF())
{
    QRectF ink;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size(); ++i) {
            const QRectF glyph = font.boundingRect(glyphs.at(i));
            if (!glyph.isEmpty())
                ink |= glyph.translated(positions.at(i) + offset);
        }
    }
    return ink;
}

// A plain text as QStyle::drawItemText lays it out: the block aligned in the
// room, and its ink inside the block.
QRect plainRect(const QFont &font, QString text, const QRect &room, Qt::Alignment align, bool wrap)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0, width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? room.width() : 100000);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = qMax(width, line.naturalTextWidth());
    }
    layout.endLayout();
    const QRect block =
        QStyle::alignedRect(Qt::LeftToRight, align, QSize(qCeil(width), qCeil(y)), room);
    return inkOf(layout, block.topLeft()).toAlignedRect();
}

bool isRich(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

void measureLabel(QLabel *label, QList<DrawnText> &out)
{
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull() || label->movie())
        return;
    const int m = label->margin();
    const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    const Qt::Alignment align = label->alignment();
    QRect drawn;
    QString shown;
    if (isRich(label)) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(label->font());
        doc.setHtml(label->text());
        if (label->wordWrap())
            doc.setTextWidth(room.width());
        shown = doc.toPlainText();
        if (shown.trimmed().isEmpty())
            return;
        const QSize size(qCeil(label->wordWrap() ? doc.idealWidth() : doc.size().width()),
                         qCeil(doc.size().height()));
        const QRect block = QStyle::alignedRect(Qt::LeftToRight, align, size, room);
        QRectF ink;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            ink |= inkOf(*b.layout(), block.topLeft() + b.layout()->position());
        drawn = ink.toAlignedRect();
    } else {
        shown = label->text();
        drawn = plainRect(label->font(), shown, room, align, label->wordWrap());
    }
    out.append({label, shown, drawn, room});
}

void measureButton(QAbstractButton *button, QList<DrawnText> &out)
{
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty())
        return;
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
    else if (!qobject_cast<QPushButton *>(button))
        return;
    QRect room = button->style()->subElementRect(element, &opt, button);
    Qt::Alignment align = Qt::AlignCenter;
    if (element != QStyle::SE_PushButtonContents) {
        align = Qt::AlignLeft | Qt::AlignVCenter;
        if (!opt.icon.isNull())
            room.setLeft(room.left() + opt.iconSize.width() + 4);
    } else if (!opt.icon.isNull()) {
        room.setLeft(room.left() + opt.iconSize.width() + 4);
    }
    out.append({button, text, plainRect(button->font(), text, room, align, false), room});
}

void measureGroupBox(QGroupBox *box, QList<DrawnText> &out)
{
    if (box->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.textAlignment = box->alignment();
    opt.lineWidth = 1;
    const QRect room =
        box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    const QString text = withoutMnemonic(box->title());
    out.append({box, text,
                plainRect(box->font(), text, room, Qt::AlignLeft | Qt::AlignVCenter, false), room});
}

void measureHeader(QHeaderView *header, QList<DrawnText> &out)
{
    if (!header->isVisible() || !header->model())
        return;
    const int count = header->count();
    for (int logical = 0; logical < count; ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const QString text = header->model()->headerData(logical, header->orientation()).toString();
        if (text.isEmpty())
            continue;
        const int pos = header->sectionViewportPosition(logical);
        const int size = header->sectionSize(logical);
        QRect room = header->orientation() == Qt::Horizontal
                         ? QRect(pos, 0, size, header->viewport()->height())
                         : QRect(0, pos, header->viewport()->width(), size);
        // The style's margin on both sides of a section's text.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        room.adjust(margin, 0, -margin, 0);
        const auto align =
            Qt::Alignment(header->model()
                              ->headerData(logical, header->orientation(), Qt::TextAlignmentRole)
                              .toInt());
        const QRect drawn = plainRect(header->font(), text, room,
                                      align ? align : header->defaultAlignment(), false);
        const QPoint offset = header->viewport()->mapTo(header->window(), QPoint(0, 0));
        out.append({header->viewport(), text, drawn.translated(offset), room.translated(offset)});
    }
}

// The closed box's text where the style draws it: the edit field, less the
// current item's icon. A text wider than that is shown elided, and then its
// whole text must be the tool tip.
void measureComboBox(QComboBox *combo, QList<DrawnText> &out, QStringList &problems)
{
    if (combo->isEditable() || combo->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    opt.currentText = combo->currentText();
    opt.currentIcon = combo->itemIcon(combo->currentIndex());
    opt.iconSize = combo->iconSize();
    QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, combo);
    if (!opt.currentIcon.isNull())
        room.setLeft(room.left() + opt.iconSize.width() + 4);
    room.adjust(1, 0, -1, 0);
    QString text = opt.currentText;
    const QFontMetrics metrics = combo->fontMetrics();
    if (metrics.horizontalAdvance(text) > room.width()) {
        if (!combo->toolTip().split(QLatin1Char('\n')).contains(text))
            problems << QStringLiteral("%1 \"%2\" is cut without its whole text as tool tip")
                            .arg(combo->objectName(), text);
        text = metrics.elidedText(text, Qt::ElideRight, room.width());
    }
    out.append({combo, text,
                plainRect(combo->font(), text, room, Qt::AlignLeft | Qt::AlignVCenter, false),
                room});
}

// The open list: every entry as wide as its delegate asks fits the list,
// and a list longer than its visible items opens that tall, with a scroll
// bar for the rest.
void checkComboBoxList(QComboBox *combo, QStringList &problems)
{
    if (combo->count() == 0)
        return;
    combo->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView *view = combo->view();
    int tallest = 0;
    for (int row = 0; row < combo->count(); ++row)
        tallest = qMax(tallest, view->sizeHintForIndex(view->model()->index(row, 0)).height());
    const int rows = qMin(combo->count(), combo->maxVisibleItems());
    if (view->viewport()->height() > rows * tallest + 2)
        problems << QStringLiteral("%1's list opens %2 px tall, %3 rows are %4 px")
                        .arg(combo->objectName())
                        .arg(view->viewport()->height())
                        .arg(rows)
                        .arg(rows * tallest);
    if (combo->count() > combo->maxVisibleItems() && !view->verticalScrollBar()->isVisible())
        problems << QStringLiteral("%1's list of %2 entries has no scroll bar")
                        .arg(combo->objectName())
                        .arg(combo->count());
    const int room = view->viewport()->width();
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = view->model()->index(row, combo->modelColumn());
        const int needed = view->sizeHintForIndex(index).width();
        if (needed > room)
            problems << QStringLiteral("%1's entry \"%2\" is cut: needs %3, the list has %4")
                            .arg(combo->objectName(), combo->itemText(row))
                            .arg(needed)
                            .arg(room);
    }
    combo->hidePopup();
    QCoreApplication::processEvents();
}

// Every cell in sight: as wide as its delegate asks, or elided with its
// whole text as tool tip; a cell that would wrap instead must have the
// height for its lines.
void checkTableCells(QTableView *table, QStringList &problems)
{
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    const QRect shown = table->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            if (text.isEmpty() || table->isColumnHidden(column) || table->isRowHidden(row)
                || !shown.intersects(table->visualRect(index)))
                continue;
            const int needed = table->sizeHintForIndex(index).width();
            const int room = table->visualRect(index).width();
            if (needed > room && table->wordWrap()) {
                const QFontMetrics metrics(table->font());
                const int lines =
                    metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height();
                if (lines > table->visualRect(index).height())
                    problems << QStringLiteral("%1 cell \"%2\" wraps past its row: needs %3, "
                                               "has %4")
                                    .arg(table->objectName(), text)
                                    .arg(lines)
                                    .arg(table->visualRect(index).height());
            }
            if (needed > room && index.data(Qt::ToolTipRole).toString() != text)
                problems << QStringLiteral("%1 cell \"%2\" is cut: needs %3, has %4")
                                .arg(table->objectName(), text)
                                .arg(needed)
                                .arg(room);
        }
    }
}

// An empty field's example text, where the field draws it: a line field
// elides it unasked, so it must fit; a text field wraps it, so its lines
// must fit the field's height.
void measurePlaceholder(QWidget *field, QList<DrawnText> &out)
{
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        if (!line->text().isEmpty() || line->placeholderText().isEmpty())
            return;
        QStyleOptionFrame opt;
        opt.initFrom(line);
        opt.rect = line->contentsRect();
        opt.lineWidth = line->hasFrame()
                            ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, line)
                            : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect room = line->style()->subElementRect(QStyle::SE_LineEditContents, &opt, line);
        const QMargins margins = line->textMargins();
        room.adjust(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
        const Qt::Alignment align =
            QStyle::visualAlignment(Qt::LeftToRight, line->alignment() & Qt::AlignHorizontal_Mask)
            | Qt::AlignVCenter;
        out.append({line, line->placeholderText(),
                    plainRect(line->font(), line->placeholderText(), room, align, false), room});
    } else if (auto *edit = qobject_cast<QTextEdit *>(field)) {
        if (!edit->toPlainText().isEmpty() || edit->placeholderText().isEmpty())
            return;
        const int margin = qCeil(edit->document()->documentMargin());
        const QRect room =
            QRect(edit->viewport()->mapTo(edit, QPoint(0, 0)), edit->viewport()->size())
                .adjusted(margin, margin, -margin, -margin);
        out.append({edit, edit->placeholderText(),
                    plainRect(edit->font(), edit->placeholderText(), room,
                              Qt::AlignLeft | Qt::AlignTop, true),
                    room});
    }
}

// A menu as it opens: at least as wide as its widest entry asks.
void checkMenu(QMenu *menu, QStringList &problems)
{
    if (menu->actions().isEmpty())
        return;
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    const int needed = menu->sizeHint().width();
    if (menu->width() < needed) {
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        problems << QStringLiteral("menu %1 (%2) is cut: needs %3, has %4")
                        .arg(menu->objectName(), texts.join(QLatin1String(", ")))
                        .arg(needed)
                        .arg(menu->width());
    }
    menu->hide();
    QCoreApplication::processEvents();
}

// What of the widget the window shows: its rectangle, clipped by every
// ancestor, in window coordinates.
QRect visiblePart(QWidget *w)
{
    QWidget *top = w->window();
    QRect r = QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    for (QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return r & top->rect();
}

bool shown(QWidget *w)
{
    if (!w->isVisible())
        return false;
    return !visiblePart(w).isEmpty();
}

QString describe(const QWidget *w, const QString &text)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                       : w->objectName(),
             text);
}

QStringList check(QWidget *top)
{
    QList<DrawnText> texts;
    QStringList problems;
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : qAsConst(widgets)) {
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            checkMenu(menu, problems);
            continue;
        }
        if (!shown(w) || w->window() != top)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            measureLabel(label, texts);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            measureButton(button, texts);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            measureGroupBox(box, texts);
        else if (auto *header = qobject_cast<QHeaderView *>(w))
            measureHeader(header, texts);
        else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            measureComboBox(combo, texts, problems);
            checkComboBoxList(combo, problems);
        } else if (auto *table = qobject_cast<QTableView *>(w))
            checkTableCells(table, problems);
        else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w))
            measurePlaceholder(w, texts);
    }

    QList<QRect> visible;
    for (DrawnText &t : texts) {
        const QPoint origin = t.widget->mapTo(top, QPoint(0, 0));
        if (!qobject_cast<QHeaderView *>(t.widget->parentWidget())) {
            t.inWindow.translate(origin);
            t.room.translate(origin);
        }
        const QRect clip = visiblePart(t.widget);
        const Exemption *exempt = exemptionFor(t.widget);
        // Two pixels of slack: glyph placement rounds, and a descender's tip
        // is not a cut text.
        const bool fits = t.room.adjusted(-2, -2, 2, 2).contains(t.inWindow)
                          && clip.adjusted(-2, -2, 2, 2).contains(t.inWindow);
        if (exempt && t.text.endsWith(QChar(0x2026))) {
            // Elided: what shows still fits, and the whole text is at hand.
            if (t.widget->toolTip().isEmpty())
                problems << describe(t.widget, t.text)
                                + QStringLiteral(" is elided without a tool tip");
        }
        // A combo box elides whatever entry is current, as the data asks.
        if (!exempt && !qobject_cast<QComboBox *>(t.widget)
            && t.widget->property("voxmiraElidedToolTip").isValid())
            problems << describe(t.widget, t.text)
                            + QStringLiteral(" is elided but not in the table");
        if (!fits) {
            problems << QStringLiteral("%1 is cut: needs %2x%3 at (%4,%5), has %6x%7 at (%8,%9)")
                            .arg(describe(t.widget, t.text))
                            .arg(t.inWindow.width())
                            .arg(t.inWindow.height())
                            .arg(t.inWindow.x())
                            .arg(t.inWindow.y())
                            .arg((t.room & clip).width())
                            .arg((t.room & clip).height())
                            .arg((t.room & clip).x())
                            .arg((t.room & clip).y());
        }
        visible << (t.inWindow & clip);
    }
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            const QRect both = visible.at(i) & visible.at(j);
            // A pixel's touch is rounding, not an overlap.
            if (both.width() < 2 || both.height() < 2)
                continue;
            problems << QStringLiteral("%1 overlaps %2")
                            .arg(describe(texts.at(i).widget, texts.at(i).text),
                                 describe(texts.at(j).widget, texts.at(j).text));
        }
    }
    return problems;
}

}  // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fits_data();
    void fits();
    void checkFindsCutAndOverlappingTexts();
    void checkFindsCutEntries();

private:
    int mLanguageRow = -1;
};

void TestTextFit::initTestCase()
{
    installFontSubstitutions(PreferencesUtils::getInstance()->getUserPreferences().viewLanguage);
}

void TestTextFit::fits_data()
{
    QTest::addColumn<int>("languageRow");
    QTest::addColumn<int>("index");
    const QList<Snapshots::Entry> entries = Snapshots::entries();
    for (const Language &language : kLanguages) {
        for (int i = 0; i < entries.size(); ++i) {
            const QString &name = entries.at(i).name;
            // Those switch the language themselves; the resource sheet has no
            // text; the boxes' bare forms stand for windows walked as
            // FocusFollowBox_* and NoFocusFollowBox_*.
            static const QRegularExpression skipped(QStringLiteral(
                "^(Languages_.*|zh_res_images_\\d+|(No)?FocusFollowDialog1600_page\\d)$"));
            if (skipped.match(name).hasMatch())
                continue;
            QTest::newRow(qPrintable(QLatin1String(language.tag) + QLatin1Char('/') + name))
                << language.row << i;
        }
    }
}

void TestTextFit::fits()
{
    QFETCH(int, languageRow);
    QFETCH(int, index);
    if (languageRow != mLanguageRow) {
        MainWindow1600Probe(snapshotMainWindow())
            .languageMenu()
            ->actions()
            .at(languageRow)
            ->trigger();
        mLanguageRow = languageRow;
    }
    const Snapshots::Entry entry = Snapshots::entries().at(index);
    Snapshots::Shot shot;
    QWidget *widget = Snapshots::shown(entry, shot);
    QVERIFY2(widget, qPrintable(entry.name + QStringLiteral(": not made or not exposed")));
    QCoreApplication::processEvents();
    const QString pictures = qEnvironmentVariable("VOXMIRA_TEXTFIT_PICTURES");
    if (!pictures.isEmpty())
        widget->grab().save(pictures + QLatin1Char('/')
                            + QString::fromLatin1(QTest::currentDataTag())
                                  .replace(QLatin1Char('/'), QLatin1Char('_'))
                            + QStringLiteral(".png"));
    const QStringList problems = check(widget);
    widget->hide();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
}

// The check itself: a label narrower than its text, a button whose text runs
// past its padding, and two labels on each other are each found; texts that
// fit side by side are not.
void TestTextFit::checkFindsCutAndOverlappingTexts()
{
    QWidget window;
    window.resize(400, 200);
    window.setStyleSheet(
        QStringLiteral("QLabel, QPushButton { font: 15px \"Segoe UI Semibold\"; }"));
    auto *fits = new QLabel(QStringLiteral("Fits"), &window);
    fits->setGeometry(0, 0, 100, 30);
    auto *beside = new QLabel(QStringLiteral("Beside"), &window);
    beside->setGeometry(100, 0, 100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(check(&window), QStringList());

    auto *narrow = new QLabel(QStringLiteral("Preference setting"), &window);
    narrow->setObjectName(QStringLiteral("narrow"));
    narrow->setGeometry(0, 40, 40, 30);
    auto *button = new QPushButton(QStringLiteral("Preference setting"), &window);
    button->setObjectName(QStringLiteral("button"));
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 40px; }"));
    button->setGeometry(0, 80, 160, 30);
    auto *over = new QLabel(QStringLiteral("Over"), &window);
    over->setObjectName(QStringLiteral("over"));
    over->setGeometry(10, 0, 100, 30);
    narrow->show();
    button->show();
    over->show();
    const QString problems = check(&window).join(QLatin1Char('\n'));
    QVERIFY2(problems.contains(QLatin1String("narrow \"Preference setting\" is cut")),
             qPrintable(problems));
    QVERIFY2(problems.contains(QLatin1String("button \"Preference setting\" is cut")),
             qPrintable(problems));
    QVERIFY2(problems.contains(QLatin1String("overlaps over \"Over\"")), qPrintable(problems));
    QVERIFY2(!problems.contains(QLatin1String("Beside")), qPrintable(problems));
}

// The check of closed boxes, cells, examples and menus: a combo box too
// narrow for its text, a cell, an example text and a fixed-width menu are each
// found, and so is a cell that wraps onto a line its row cannot show; elided
// on one line with the whole text at hand, the combo box and the cell pass.
void TestTextFit::checkFindsCutEntries()
{
    QWidget window;
    window.resize(400, 300);
    const QString longName = QStringLiteral("Cantonese(Traditional, HongKong)");
    auto *combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItems({longName, QStringLiteral("English")});
    combo->setGeometry(0, 0, 90, 30);
    auto *tall = new QComboBox(&window);
    tall->setObjectName(QStringLiteral("tall"));
    for (int i = 0; i < 30; ++i)
        tall->addItem(QStringLiteral("entry %1").arg(i));
    tall->setGeometry(200, 0, 150, 30);
    auto *table = new QTableWidget(1, 1, &window);
    table->setObjectName(QStringLiteral("table"));
    table->setGeometry(0, 40, 120, 80);
    table->setColumnWidth(0, 60);
    table->setItem(0, 0, new QTableWidgetItem(longName));
    // One line high, as the command list's rows.
    table->setRowHeight(0, table->fontMetrics().height() + 6);
    auto *field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("field"));
    field->setPlaceholderText(longName);
    field->setGeometry(0, 130, 60, 30);
    auto *menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("menu"));
    menu->addAction(longName);
    menu->setFixedWidth(50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString problems = check(&window).join(QLatin1Char('\n'));
    for (const char *expected :
         {"combo \"Cantonese(Traditional, HongKong)\" is cut without its whole text as tool tip",
          "table cell \"Cantonese(Traditional, HongKong)\" is cut",
          "table cell \"Cantonese(Traditional, HongKong)\" wraps past its row", "tall's list opens",
          "field \"Cantonese(Traditional, HongKong)\" is cut", "menu menu ("})
        QVERIFY2(problems.contains(QLatin1String(expected)), qPrintable(problems));

    elideComboBox(combo);
    elideComboBox(tall);
    combo->update();
    table->item(0, 0)->setToolTip(longName);
    table->setWordWrap(false);
    QTRY_COMPARE(combo->toolTip(), longName);
    problems = check(&window).join(QLatin1Char('\n'));
    QVERIFY2(!problems.contains(QLatin1String("combo")), qPrintable(problems));
    QVERIFY2(!problems.contains(QLatin1String("table")), qPrintable(problems));
    QVERIFY2(!problems.contains(QLatin1String("tall")), qPrintable(problems));
    // An entry that fits again takes the tool tip away.
    combo->setCurrentIndex(1);
    QTRY_VERIFY(combo->toolTip().isEmpty());
}

VOXMIRA_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"

/*
 * Adds a phrase as a link to the text browser of the page for the current hour, then slides the
 * dialog into view. showCalendarPhrases drives the whole path, and SlideBox does the placing and
 * both animations.
 */
#include "Widget/CalendarPhrasesDialog1600.h"

#include "Widget/SlideBox.h"
#include "ui_CalendarPhrasesDialog1600.h"

#include <QTime>

CalendarPhrasesDialog1600::CalendarPhrasesDialog1600(QWidget *parent)
    : QDialog(parent), ui(new Ui::CalendarPhrasesDialog1600)
{
    ui->setupUi(this);
    // The height comes from the form, so setupUi must have run.
    mSlide = new SlideBox(this, ui->Shadow->height());
    mSlide->place();
    connect(ui->mButtonClose, &QPushButton::clicked, this,
            &CalendarPhrasesDialog1600::startHideAnimation);
}

CalendarPhrasesDialog1600::~CalendarPhrasesDialog1600()
{
    delete ui;
}

// Only the full hour counts: 10:59 is still page 0, while 22 to 23 and 0 to 5 fall through to page
// 4.
int CalendarPhrasesDialog1600::pageForHour(int hour)
{
    if (hour >= 6 && hour <= 10)
        return 0;
    if (hour >= 11 && hour <= 12)
        return 1;
    if (hour >= 13 && hour <= 17)
        return 2;
    if (hour >= 18 && hour <= 21)
        return 3;
    return 4;
}

void CalendarPhrasesDialog1600::selectPageByTime()
{
    ui->mStackedWidget->setCurrentIndex(pageForHour(QTime::currentTime().hour()));
}

int CalendarPhrasesDialog1600::currentPage() const
{
    return ui->mStackedWidget->currentIndex();
}

QTextBrowser *CalendarPhrasesDialog1600::textContent(int page) const
{
    QTextBrowser *const browsers[] = {ui->mTextContent_1, ui->mTextContent_2, ui->mTextContent_3,
                                      ui->mTextContent_4, ui->mTextContent_5};
    // Null for a page outside 0 to 4, such as the -1 of an empty stack.
    return page >= 0 && page < 5 ? browsers[page] : nullptr;
}

void CalendarPhrasesDialog1600::showCalendarPhrases(CalendarPhrases phrases)
{
    if (phrases.content.isEmpty())
        return;
    selectPageByTime();
    // Server texts: escaped, so they show as written and add no markup.
    const QString link = QStringLiteral("<a style='color: #FFFFFF;' href = \"%1\">%2</a>")
                             .arg(phrases.link.toHtmlEscaped(), phrases.content.toHtmlEscaped());
    // Appends a paragraph, so earlier phrases shown on the same page stay above the new one.
    textContent(currentPage())->append(link);
    mSlide->place();
    startShowAnimation();
}

void CalendarPhrasesDialog1600::startShowAnimation()
{
    mSlide->startShowAnimation();
}

void CalendarPhrasesDialog1600::startHideAnimation()
{
    mSlide->startHideAnimation();
}

void CalendarPhrasesDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(QStringLiteral("Voxmira"));
}

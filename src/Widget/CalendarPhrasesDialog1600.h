#pragma once

#include "Records/HttpRecords.h"

#include <QDialog>

namespace Ui {
class CalendarPhrasesDialog1600;
}
class QTextBrowser;
class SlideBox;

// The phrase of the day as a link on a picture chosen by the time of day;
// slides up in the bottom-right corner. Nothing opens it yet.
class CalendarPhrasesDialog1600 : public QDialog
{
    Q_OBJECT
public:
    explicit CalendarPhrasesDialog1600(QWidget *parent = nullptr);
    ~CalendarPhrasesDialog1600() override;

    // 0 for 6 to 10 o'clock, 1 for 11 to 12, 2 for 13 to 17, 3 for 18 to 21, 4 otherwise.
    static int pageForHour(int hour);
    void showCalendarPhrases(CalendarPhrases phrases);
    void selectPageByTime();
    void startShowAnimation();
    void startHideAnimation();
    void retranslateUi();

    int currentPage() const;
    QTextBrowser *textContent(int page) const;
    SlideBox *slideBox() const { return mSlide; }

private:
    Ui::CalendarPhrasesDialog1600 *ui;
    SlideBox *mSlide;
};

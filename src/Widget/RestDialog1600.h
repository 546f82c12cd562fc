#pragma once

#include <QDialog>

namespace Ui {
class RestDialog1600;
}
class SlideBox;

// A rest reminder that slides up in the bottom-right corner with the next
// of four pictures. Nothing opens it yet.
class RestDialog1600 : public QDialog
{
    Q_OBJECT
public:
    explicit RestDialog1600(QWidget *parent = nullptr);
    ~RestDialog1600() override;

    static QString backgroundPath(int index);
    void showRest();
    void nextBackground();
    void startShowAnimation();
    void startHideAnimation();
    void retranslateUi();

    int backgroundIndex() const { return mBackgroundIndex; }
    QString shownBackground() const { return mShownBackground; }
    SlideBox *slideBox() const { return mSlide; }

private:
    Ui::RestDialog1600 *ui;
    int mBackgroundIndex = 0;
    QString mShownBackground;
    SlideBox *mSlide;
};

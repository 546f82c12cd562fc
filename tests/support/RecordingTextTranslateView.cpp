/*
 * Logs the commands of the translation view as text and keeps the source, the target and the
 * language row in public fields. The getters answer straight from the fields and leave no entry in
 * the log, so a test sees commands only.
 */
#include "RecordingTextTranslateView.h"

QList<int> RecordingTextTranslateView::hints() const
{
    QList<int> out;
    for (const QString &call : calls) {
        // The prefix has 9 characters and the closing bracket is 1 more, hence size minus 10.
        // "showHint(12)" has 12 characters, so mid(9, 2) gives "12".
        if (call.startsWith(QLatin1String("showHint(")))
            out << call.mid(9, call.size() - 10).toInt();
    }
    return out;
}

QString RecordingTextTranslateView::getSourceText()
{
    return sourceText;
}
void RecordingTextTranslateView::setSourceReadOnly(bool on)
{
    calls << QStringLiteral("setSourceReadOnly(")
                 + (on ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}
void RecordingTextTranslateView::setSourceText(const QString &text)
{
    sourceText = text;
    calls << QStringLiteral("setSourceText(") + text + QLatin1Char(')');
}
void RecordingTextTranslateView::setTargetText(const QString &text)
{
    targetText = text;
    calls << QStringLiteral("setTargetText(") + text + QLatin1Char(')');
}
void RecordingTextTranslateView::setTextTranslateLanguage(int row)
{
    // The getter returns this row, so a language the presenter sets is the one it reads back.
    languageRow = row;
    calls << QStringLiteral("setTextTranslateLanguage(") + QString::number(row) + QLatin1Char(')');
}
int RecordingTextTranslateView::getTextTranslateLanguage()
{
    return languageRow;
}
void RecordingTextTranslateView::setHintText(const QString &text)
{
    calls << QStringLiteral("setHintText(") + text + QLatin1Char(')');
}
void RecordingTextTranslateView::showHint(int code)
{
    calls << QStringLiteral("showHint(") + QString::number(code) + QLatin1Char(')');
}
bool RecordingTextTranslateView::isViewHidden()
{
    return hidden;
}
void RecordingTextTranslateView::toShow()
{
    // Logged only: hidden stays as the test set it, and isViewHidden does not change with this
    // call.
    calls << QStringLiteral("toShow");
}
void RecordingTextTranslateView::setLocalIpId(int id)
{
    calls << QStringLiteral("setLocalIpId(") + QString::number(id) + QLatin1Char(')');
}
void RecordingTextTranslateView::setReadingLook(bool reading)
{
    // The bool is formatted as a number here, giving "setReadingLook(1)", unlike the words in
    // setSourceReadOnly.
    calls << QStringLiteral("setReadingLook(%1)").arg(reading);
}

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The engine of the desktop's input method (ibus, fcitx5). One that
// composes (pinyin and its like) turns typed Latin letters into text of its
// own in every program, through XIM and the toolkits' input modules alike,
// and no key typed through X gets past it: the user has to switch it to
// English (or off) while dictating.
class InputMethodEngine : public QObject
{
    Q_OBJECT
public:
    explicit InputMethodEngine(QObject *parent = nullptr);

    // Asks the input methods without waiting; looked() follows once. A
    // look asked for while one is under way is that one.
    void look();

    // The engine's name from what "ibus engine" printed, when it composes;
    // empty for a keyboard layout ("xkb:..."), no engine or no ibus.
    static QString composingIbus(bool ok, const QByteArray &printed);
    // The same from "fcitx5-remote" (2: active) and "fcitx5-remote -n";
    // an inactive method or a keyboard layout ("keyboard-...") composes
    // nothing.
    static QString composingFcitx5(const QByteArray &state, const QByteArray &name);

    // A tool that takes longer is taken to have no answer.
    static constexpr int kToolLimitMs = 3000;

signals:
    // The engine that composes, empty when none does or no method runs.
    void looked(const QString &engine);

private:
    void lookAtFcitx5();

    bool mLooking = false;
};

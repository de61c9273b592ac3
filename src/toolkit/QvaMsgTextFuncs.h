#pragma once
// Catalogue texts for windows and tools that must never fail over a text:
// a look-up that raises leaves the text empty (or as far as it was built)
// and the caller carries on.
#include <QList>
#include <QString>
#include <QStringList>

// Takes a value and does nothing with it.
void NoOp(int Value);
// The text of MsgNo, with the key only when the show-keys switch is on.
void GetMsgText(int MsgNo, QString& Text);
// The same, with the key also when Keyed holds.
void GetMsgTextKeyed(int MsgNo, bool Keyed, QString& Text);
// The text with its parameters: entry i of ParamIds names the placeholder
// that entry i of ParamValues fills.
void FormatMsgText(int MsgNo, const QList<int>& ParamIds, const QStringList& ParamValues, QString& Text);
void FormatMsgTextEx(int MsgNo, const QList<int>& ParamIds, const QStringList& ParamValues, bool Keyed,
                     QString& Text);

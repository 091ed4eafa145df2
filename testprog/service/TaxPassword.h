#pragma once
// The question before an action that enters the tax inspector's password:
// a wrong password locks the register until the right one is entered.

class TDriver;

// True when the action may go on: without a question when the register has
// no tax-password lock (only when CheckLock) or the password was entered
// already; otherwise after a Yes to the question.
bool ConfirmNI(TDriver& Driver, bool CheckLock);

class QWidget;

// A date picker with a calendar, on today's date.

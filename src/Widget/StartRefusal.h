#pragma once

#include "SingleApplication.h"

class QMessageBox;

// The message a start shows when it may not run (SingleApplication::refusal):
// why, and what the user can do about it.
namespace StartRefusal {

QString text(const SingleApplication::Refusal &refusal);
// The message box, in the current language; the caller owns it.
QMessageBox *makeBox(const SingleApplication::Refusal &refusal);
// Shows the box in the view language of the settings file (read only:
// another instance may be running) and returns once the user closed it.
void show(const SingleApplication::Refusal &refusal);

}  // namespace StartRefusal

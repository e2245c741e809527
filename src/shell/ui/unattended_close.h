// Ending the program the orderly way when nobody is there to answer: a termination signal, the session
// manager's request at logout or shutdown, an event loop that ends without a close, and the loss of the
// display connection (the platform then ends the process; the files are written on the way out).
#pragma once

class QGuiApplication;

namespace ignova {

void CloseUnattendedWhenAsked(QGuiApplication& app);

}  // namespace ignova

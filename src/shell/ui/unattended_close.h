// Ending the program the orderly way when nobody is there to answer: a termination signal, the session
// manager's request at logout or shutdown, an event loop that ends without a close, and the loss of the
// display connection (the platform then ends the process; the files are written when the platform says
// the connection broke, before it calls exit()).
#pragma once

class QGuiApplication;

namespace ignova {

void CloseUnattendedWhenAsked(QGuiApplication& app);

}  // namespace ignova

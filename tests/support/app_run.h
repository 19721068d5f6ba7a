// The end of an app run inside a test process: what closing the program does for a real user,
// done between two tests that each start the app in the same window.
#pragma once

class QMainWindow;
class QString;

namespace AppRun {

// What the program finds when it starts against `baseUrl` in a test process, as a user's first
// start: a fresh container, start-up and session hooks and realtime link, the onboarding already
// seen, every feature registered.
void begin(const QString& baseUrl);

// The window's pages go (and whatever they deleted later), then what lives for the whole run is
// put back as at process start: the root scope, the container, the start-up and session hooks,
// the realtime link, and the sign-in's unread poll with its count. A poll left running would
// tick into the next test, against its server, without a session.
void end(QMainWindow& window);

}  // namespace AppRun

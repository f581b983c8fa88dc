#pragma once

class Host;

// The game's calls to its host. Each forwards to the current host (setHost); without one, calls do
// nothing and queries answer false.
void setHost(Host* host); // not owned; the platform keeps it alive while the game runs
Host* getHost();          // never null: a host that does nothing stands in when none is set

void submitReaderBoradScroe(int mode, float distance);
void setAlwaysOnLcd(bool on);
void gotoGoogleGameService();
void gotoGooglePlay();
void gotoGooglePlayForPackage(const char* packageId);
void shareApp();
bool isSignInGoogle();
// Raises the busy indicator, then asks the host to sign in; the answer arrives as hostSignIn/hostSignOut.
void signInGoogle(bool fromUser);
bool isLastLogin();

// The host's calls to the game. They may come from any thread: on the frame-loop thread they act at
// once, from another thread they are queued to the next frame. Texts are copied.
void hostSetChin(int chin);
void hostSignIn(const char* playerId, const char* playerName);
void hostSignOut();

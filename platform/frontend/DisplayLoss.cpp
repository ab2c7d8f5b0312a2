/*
 * Installs an Xlib I/O error handler that reports the loss and ends the process.
 */
#include "platform/frontend/DisplayLoss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace frontend {

namespace {

std::function<void()> gLost;
XIOErrorHandler gPrevious = nullptr;
bool gWatching = false;

int OnDisplayLost(Display*) {
    if (gLost)
        gLost();
    else
        std::fputs("the display was lost; the window cannot go on\n", stderr);
    // _Exit does not flush stdio, so buffered output would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void WatchDisplay(std::function<void()> lost) {
    gLost = std::move(lost);
    // Installing once keeps gPrevious from becoming our own handler; later calls only replace the
    // callback.
    if (!gWatching) gPrevious = XSetIOErrorHandler(OnDisplayLost);
    gWatching = true;
}

void UnwatchDisplay() {
    if (!gWatching) return;
    XSetIOErrorHandler(gPrevious);
    gLost = nullptr;
    gWatching = false;
}

}  // namespace frontend

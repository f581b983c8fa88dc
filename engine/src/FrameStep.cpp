/*
 * Runs one main-loop step of kFrameSeconds, calling waitForFrameTasks first only while HTTP
 * requests are in flight.
 */
#include "engine/FrameStep.h"

#include "engine/Director.h"
#include "engine/HttpClient.h"

namespace engine {

void stepHeadlessFrame(bool draw) {
    Director* director = Director::getInstance();
    if (HttpClient::requestsInFlight() > 0)
        director->waitForFrameTasks(kAnswerWait);
    director->mainLoop(kFrameSeconds, draw);
}

} // namespace engine

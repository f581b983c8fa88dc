#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rovix::test {

// Standard Base64 with "=" padding, as the game server writes its answers.
inline std::string base64Encode(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t left = bytes.size() - at;
        unsigned value = static_cast<unsigned char>(bytes[at]) << 16;
        if (left > 1)
            value |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (left > 2)
            value |= static_cast<unsigned char>(bytes[at + 2]);
        text += alphabet[(value >> 18) & 63];
        text += alphabet[(value >> 12) & 63];
        text += left > 1 ? alphabet[(value >> 6) & 63] : '=';
        text += left > 2 ? alphabet[value & 63] : '=';
    }
    return text;
}

// An answer body of the game's form endpoint: the Base64 text of an envelope.
inline std::string envelopeBody(const std::string& resultCode, const nlohmann::json& rows = nullptr,
                                const std::string& message = "scripted") {
    nlohmann::json envelope = {{"resultCode", resultCode}, {"resultMessage", message}};
    if (!rows.is_null())
        envelope["data"] = rows;
    return base64Encode(envelope.dump());
}

// One request the scripted server took.
struct SeenRequest {
    std::string msgId;
    std::string body; // the form as sent
    std::string contentType;
    std::string authorization;
};

// A stand-in in front of the real game server, for what a real one cannot be made to do: answer garbage or
// text that is no Base64, fail at the HTTP level, or never answer. Each message id can be given answers,
// one per request, in order; a request with nothing scripted goes on to the real server (when there is
// one) and its answer comes back unchanged.
class ScriptedServer {
public:
    explicit ScriptedServer(int realServerPort = 0) : _realPort(realServerPort) {
        _server.Post("/request.php", [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        });
        _server.set_keep_alive_max_count(1); // no idle connection to wait for when the server stops
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::yield();
    }
    ~ScriptedServer() {
        releaseHeld();
        _server.stop();
        _thread.join();
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

    // The next request of this id gets this HTTP status and body.
    void answerNext(const std::string& msgId, int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(_mutex);
        _scripts[msgId].push_back({false, status, body});
    }
    // The next request of this id gets no answer until releaseHeld(), then goes on to the real server.
    void holdNext(const std::string& msgId) {
        std::lock_guard<std::mutex> lock(_mutex);
        _scripts[msgId].push_back({true, 0, ""});
    }
    void releaseHeld() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_releases;
        }
        _wake.notify_all();
    }

    std::vector<SeenRequest> seen() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _seen;
    }
    std::vector<std::string> msgIds() const {
        std::vector<std::string> ids;
        for (const SeenRequest& request : seen())
            ids.push_back(request.msgId);
        return ids;
    }
    // Waits, up to `seconds` of real time, until every request taken so far has been answered (a held one
    // only after its release); false on time-out.
    bool waitUntilAnswered(double seconds = 5) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _wake.wait_for(lock, std::chrono::duration<double>(seconds),
                              [this] { return _answered == _seen.size(); });
    }
    int countOf(const std::string& msgId) const {
        int count = 0;
        for (const SeenRequest& request : seen())
            count += request.msgId == msgId;
        return count;
    }

private:
    struct Script {
        bool hold;
        int status;
        std::string body;
    };

    void serve(const httplib::Request& request, httplib::Response& response) {
        httplib::Params form;
        httplib::detail::parse_query_text(request.body, form);
        const auto id = form.find("msgId");
        const std::string msgId = id == form.end() ? "" : id->second;
        std::optional<Script> script;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _seen.push_back({msgId, request.body, request.get_header_value("Content-Type"),
                             request.get_header_value("Authorization")});
            std::deque<Script>& queue = _scripts[msgId];
            if (!queue.empty()) {
                script = queue.front();
                queue.pop_front();
            }
            if (script && script->hold) {
                const int releases = _releases;
                _wake.wait(lock, [this, releases] { return _releases != releases; });
            }
        }
        if (script && !script->hold) {
            response.status = script->status;
            response.set_content(script->body, "text/plain");
        } else {
            forward(request, response);
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_answered;
        }
        _wake.notify_all();
    }

    void forward(const httplib::Request& request, httplib::Response& response) const {
        if (_realPort == 0) {
            response.status = 503;
            return;
        }
        httplib::Client client("127.0.0.1", _realPort);
        httplib::Headers headers;
        if (request.has_header("Authorization"))
            headers.emplace("Authorization", request.get_header_value("Authorization"));
        auto answer = client.Post("/request.php", headers, request.body, "application/x-www-form-urlencoded");
        if (!answer) {
            response.status = 502;
            return;
        }
        response.status = answer->status;
        response.set_content(answer->body, "text/plain");
    }

    int _realPort;
    int _port = 0;
    httplib::Server _server;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    int _releases = 0; // each releaseHeld() lets the requests held until then go
    std::map<std::string, std::deque<Script>> _scripts;
    std::vector<SeenRequest> _seen;
    size_t _answered = 0; // requests of _seen whose answer is made
};

} // namespace rovix::test

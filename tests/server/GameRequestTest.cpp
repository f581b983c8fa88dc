// The game's endpoint, /request.php, spoken to as the game does, against a real server and SQLite file.

#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rovix::server::test {
namespace {

class GameRequestTest : public ServerFixture {};

TEST_P(GameRequestTest, EveryAnswerIsHttp200WithOneLineOfBase64) {
    const SignedIn player = signIn("device-aaaaaaaaaaaaaaaa", "Ann");
    // One answer of each kind: a success, a player without data, a refused document, an unknown
    // message id and a form with a broken percent escape. All must share the same outer shape,
    // since the game decodes them alike.
    const std::vector<Envelope> answers{
        send({"", "", "getBaseInappInfo", ""}),
        load(player),
        save(player, "not json"),
        send({player.playerId, "Ann", "noSuchMessage", ""}, player.token),
        postForm("msgId=%zz"),
    };
    for (const Envelope& answer : answers) {
        SCOPED_TRACE(answer.base64.substr(0, 40));
        EXPECT_EQ(answer.httpStatus, 200);
        // A line break is outside this alphabet too, so base64 wrapped over several lines would
        // fail here.
        EXPECT_EQ(answer.base64.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        // Stops the test here if the envelope is no object, as the at() calls below would throw.
        ASSERT_TRUE(answer.json.is_object());
        EXPECT_TRUE(answer.json.at("resultCode").is_string());
        EXPECT_TRUE(answer.json.at("resultMessage").is_string());
        EXPECT_TRUE(answer.json.at("data").is_array());
    }
}

TEST_P(GameRequestTest, CatalogNeedsNoSignInAndServesFifteenSlotsOfStrings) {
    const Envelope answer = send({"", "", "getBaseInappInfo", ""});
    ASSERT_EQ(answer.code(), "0");
    ASSERT_EQ(answer.rows().size(), 15u);
    for (std::size_t slot = 0; slot < 15; ++slot) {
        const auto& row = answer.rows()[slot];
        // The rows come in slot order, and the index is itself a string, "0" to "14".
        EXPECT_EQ(row.at("index"), std::to_string(slot));
        for (const auto& member : row.items())
            EXPECT_TRUE(member.value().is_string()) << "slot " << slot << " member " << member.key();
    }
}

// Having no document is an answer of its own, code "2" with no rows, so the game can tell a new
// player from a failed load.
TEST_P(GameRequestTest, NewPlayerHasNoGameData) {
    const SignedIn player = signIn("device-bbbbbbbbbbbbbbbb", "Bo");
    const Envelope answer = load(player);
    EXPECT_EQ(answer.code(), "2");
    EXPECT_TRUE(answer.rows().empty());
}

TEST_P(GameRequestTest, SavedDocumentLoadsBackByteForByte) {
    const SignedIn player = signIn("device-cccccccccccccccc", "Cé 🚗");
    // Member order, spacing and escapes are the game's business: what it stored is what it gets back.
    const std::string documents[] = {
        gameDocument(7, 3, player.playerId, "Cé 🚗"),
        R"({ "level_hard" : 2, "level_easy":1,"level_normal":99, "plyaerName":"\u00e9\"\\/" })",
    };
    for (const std::string& document : documents) {
        const Envelope saved = save(player, document);
        ASSERT_EQ(saved.code(), "0") << saved.message();
        const Envelope loaded = load(player);
        ASSERT_EQ(loaded.code(), "0");
        // Still one row after the second save: a save replaces the player's document and does not
        // add another.
        ASSERT_EQ(loaded.rows().size(), 1u);
        EXPECT_EQ(loaded.rows()[0].at("game_data").get<std::string>(), document);
    }
    // The document saved last must come from the database now, not from anything the server kept
    // in memory.
    restartServer();
    EXPECT_EQ(storedDocument(player), documents[1]);
}

TEST_P(GameRequestTest, UnknownOrMissingMessageIdIsRefused) {
    const SignedIn player = signIn("device-dddddddddddddddd", "Di");
    // The last id is a valid one with a space after it, so ids must match exactly and are not
    // trimmed. Token and document are good in all three cases, which leaves the id as the only
    // reason to refuse.
    for (const char* msgId : {"getRanking", "", "saveGameData "}) {
        SCOPED_TRACE(msgId);
        const Envelope answer = send({player.playerId, "Di", msgId, gameDocument(5)}, player.token);
        EXPECT_EQ(answer.code(), "1") << "the code of an unknown message id";
        EXPECT_FALSE(answer.message().empty());
    }
    EXPECT_EQ(storedDocument(player), "");
}

TEST_P(GameRequestTest, LoadAndSaveNeedTheTokenOfThatSamePlayer) {
    const SignedIn ann = signIn("device-eeeeeeeeeeeeeeee", "Ann");
    const SignedIn bob = signIn("device-ffffffffffffffff", "Bob");
    const std::string annDocument = gameDocument(9, 4, ann.playerId, "Ann");
    ASSERT_EQ(save(ann, annDocument).code(), "0");

    // The second token is valid, but for Bob: being signed in is not enough, the token must belong
    // to the player named in the form. The last is one character short.
    const struct {
        const char* name;
        std::string token;
    } wrongTokens[] = {
        {"no token", ""},
        {"the other player's token", bob.token},
        {"a made-up token", std::string(64, 'a')},
        {"a token of the wrong shape", ann.token.substr(1)},
    };
    for (const auto& wrong : wrongTokens) {
        SCOPED_TRACE(wrong.name);
        const Envelope read = load(ann, wrong.token);
        EXPECT_EQ(read.code(), "4");
        EXPECT_TRUE(read.rows().empty());
        // Differs from the stored document, level 1 against level 9, so a save that slipped
        // through would show in the check after the loop.
        EXPECT_EQ(save(ann, gameDocument(1, 0, ann.playerId, "Ann"), wrong.token).code(), "4");
    }
    EXPECT_EQ(storedDocument(ann), annDocument);
    // Bob's own record was not touched either.
    EXPECT_EQ(storedDocument(bob), "");
}

TEST_P(GameRequestTest, AuthorizationHeaderSchemeIsCaseInsensitiveButMustBeBearer) {
    const SignedIn player = signIn("device-gggggggggggggggg", "Gus");
    // Code "2" means that the token was accepted, as this player has saved nothing yet; "4" means
    // it was refused. Only the case of the scheme is free: a second space or one extra character
    // after the token is an error.
    const struct {
        std::string header;
        const char* expected;
    } cases[] = {
        {"bearer " + player.token, "2"},
        {"Basic " + player.token, "4"},
        {"Bearer  " + player.token, "4"},
        {"Bearer " + player.token + "0", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const GameForm form{player.playerId, "Gus", "getLoadGameData", ""};
        auto answer = client().Post("/request.php", {{"Authorization", c.header}}, form.body(),
                                    "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer);
        EXPECT_EQ(nlohmann::json::parse(decodeBase64(answer->body)).at("resultCode"), c.expected);
    }
}

TEST_P(GameRequestTest, BadInputIsRefusedAndChangesNothing) {
    const SignedIn player = signIn("device-hhhhhhhhhhhhhhhh", "Hal");
    const std::string good = gameDocument(4, 2, player.playerId, "Hal");
    ASSERT_EQ(save(player, good).code(), "0");

    // Builds an otherwise correct save, so that each case below is wrong only in the document or
    // name it passes.
    const auto saveBody = [&](const std::string& document, const std::string& name = "Hal") {
        return GameForm{player.playerId, name, "saveGameData", document}.body();
    };
    // The 20000 spaces stand inside a string, so this is well-formed JSON whose form is larger
    // than 16 KiB.
    const std::string padded =
        R"({"level_easy":1,"level_normal":1,"level_hard":1,"playerId":")" + std::string(20000, ' ') + "\"}";
    // Some of these are wrong in the document, others in the form around it. "H\xc3" ends after
    // the first byte of a two-byte character, and "%7" lacks its second hex digit. The field given
    // twice holds two valid documents: the request is refused rather than one of them being
    // picked.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"document of wrong types", saveBody(R"({"level_easy":"5","level_normal":1,"level_hard":1})")},
        {"level out of range", saveBody(R"({"level_easy":100,"level_normal":1,"level_hard":1})")},
        {"negative count", saveBody(R"({"level_easy":1,"level_normal":1,"level_hard":1,"item_003":-1})")},
        {"used flag as number",
         saveBody(R"({"level_easy":1,"level_normal":1,"level_hard":1,"item_used_003":1})")},
        {"malformed JSON", saveBody(R"({"level_easy":1,)")},
        {"empty document", saveBody("")},
        {"non-UTF-8 document",
         saveBody("{\"level_easy\":1,\"level_normal\":1,\"level_hard\":1,\"plyaerName\":\"\xff\"}")},
        {"non-UTF-8 player name", saveBody(good, "H\xc3")},
        {"player name of 65 characters", saveBody(good, std::string(65, 'h'))},
        {"form over 16 KiB", saveBody(padded)},
        {"broken percent escape", "playerId=" + player.playerId + "&msgId=saveGameData&sendData=%7"},
        {"field given twice", saveBody(gameDocument(2)) + "&sendData=" + formEncode(gameDocument(3))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Envelope answer = postForm(c.body, player.token);
        EXPECT_EQ(answer.httpStatus, 200);
        EXPECT_EQ(answer.code(), "3") << answer.message();
        EXPECT_FALSE(answer.message().empty());
    }
    // The first save is still there unchanged, so no refused request was stored even in part.
    EXPECT_EQ(storedDocument(player), good);
}

TEST_P(GameRequestTest, BodiesAboveTheHttpLibrarysOwnFormLimitAreRead) {
    // The HTTP library caps url-encoded forms at 8 KiB by itself; ours go to 16 KiB.
    const SignedIn player = signIn("device-iiiiiiiiiiiiiiii", "Ivy");
    const std::string document =
        R"({"level_easy":1,"level_normal":1,"level_hard":1,"plyaerName":")" + std::string(60, 'x') + "\"}";
    std::string body = GameForm{player.playerId, "Ivy", "saveGameData", document}.body();
    // Brings the form to 12009 bytes: the 9 of "&padding=" on top of 12000. That lies between 8192
    // and 16384, while the document itself stays small. A field the server does not know must not
    // make the save fail.
    body += "&padding=" + std::string(12000 - body.size(), 'p');
    const Envelope answer = postForm(body, player.token);
    EXPECT_EQ(answer.code(), "0") << answer.message();
    EXPECT_EQ(storedDocument(player), document);
}

// An overlong chunked body was once left half-read, and its rest was answered as if it were more requests:
// its refusal is the connection's last answer, whether the server read it to its end or gave up reading.
TEST_P(GameRequestTest, OverlongChunkedBodyIsRefusedAndItsConnectionClosed) {
    // Each chunk carries 4 KiB, so the bodies are 40 KiB and 4 MiB, both over the 16 KiB limit.
    for (const std::size_t chunks : {std::size_t{10}, std::size_t{1024}}) {
        SCOPED_TRACE(std::to_string(chunks * 4) + " KiB");
        // A plain socket, because the test needs control of the chunk framing and must see every
        // byte that comes back, including any answer after the first.
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(socket, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(_server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Without a timeout, a server that kept the connection open would leave recv waiting
        // forever; now it gives up after 10 s.
        const timeval wait{10, 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

        // A request for /health follows the body, as a body that only looks like requests would.
        std::string overlong = "POST /request.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
        const std::string health = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
        // Chunk sizes are hexadecimal: 1000 is 4096 bytes, made up of filler and a complete
        // /health request at the end. If the server took unread body for new requests, it would
        // answer one of these.
        const std::string chunk = "1000\r\n" + std::string(0x1000 - health.size(), 'a') + health + "\r\n";
        for (std::size_t i = 0; i < chunks; ++i)
            overlong += chunk;
        overlong += "0\r\n\r\n" + health;
        // Sent on its own thread: the server stops reading part of the way through the longer one.
        std::thread sender([&] {
            for (std::size_t sent = 0; sent < overlong.size();) {
                // send may take only part of the data, so the loop goes on from where it stopped.
                // MSG_NOSIGNAL turns writing to a connection the server has closed into an error,
                // which ends the loop, where SIGPIPE would end the whole test program.
                const ssize_t n =
                    ::send(socket, overlong.data() + sent, overlong.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
        });
        std::string answers;
        char buffer[4096];
        // Collects everything up to the close, an error or the timeout, not just the first answer.
        for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
            answers.append(buffer, static_cast<std::size_t>(got));
        // A receive that ran into the timeout sets one of these two codes, which means that the
        // server had not closed the connection.
        const bool closed = errno != EAGAIN && errno != EWOULDBLOCK;
        // The sender still uses the socket, so it must finish before the descriptor is closed.
        sender.join();
        ::close(socket);

        EXPECT_TRUE(closed) << "the connection stayed open";
        // rfind with position 0 matches only at the very start. The refusal is HTTP 200 like the
        // endpoint's other answers, with its code in the envelope.
        ASSERT_EQ(answers.rfind("HTTP/1.1 200", 0), 0u) << answers;
        // The search begins at 1 to pass over the status line just checked.
        EXPECT_EQ(answers.find("HTTP/1.1", 1), std::string::npos) << "more than one answer: " << answers;
        // Skips the blank line after the headers. With only one answer received, all that remains
        // is its base64 body.
        const std::size_t bodyStart = answers.find("\r\n\r\n") + 4;
        EXPECT_EQ(nlohmann::json::parse(decodeBase64(answers.substr(bodyStart)), nullptr, false)
                      .value("resultCode", ""),
                  "3");
    }
}

TEST_P(GameRequestTest, MultipartBodyIsRefused) {
    const SignedIn player = signIn("device-jjjjjjjjjjjjjjjj", "Jo");
    // The same fields as a good save, sent with a valid token, so only the encoding of the body is
    // at fault.
    const httplib::MultipartFormDataItems items{
        {"playerId", player.playerId, "", ""},
        {"msgId", "saveGameData", "", ""},
        {"sendData", gameDocument(5), "", ""},
    };
    auto answer = client().Post("/request.php", {{"Authorization", "Bearer " + player.token}}, items);
    ASSERT_TRUE(answer);
    // The default is "0", the success code, so an answer without a resultCode fails the check
    // instead of passing as a refusal.
    EXPECT_NE(nlohmann::json::parse(decodeBase64(answer->body), nullptr, false).value("resultCode", "0"),
              "0");
    EXPECT_EQ(storedDocument(player), "");
}

ROVIX_FOR_EACH_BACKEND(GameRequestTest);

} // namespace
} // namespace rovix::server::test

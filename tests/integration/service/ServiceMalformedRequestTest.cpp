/*
 * Sends a running service requests it must refuse and checks the status and the JSON error code
 * that come back. The service runs inside the test process, so residentKib can show what the
 * refusals cost in memory. Most requests are rows of one table that pass through send and
 * expectError. A broken request line and bodies without a length go over plain sockets instead,
 * because an HTTP client would put them right. The fixture registers a user first, whose token
 * goes with the table's requests.
 */
#include "tests/integration/service/RunningService.h"
#include "tests/integration/service/SpeechClips.h"

#include <QFile>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace parlora::test;
using namespace std::string_literals;

namespace {

constexpr std::size_t kib = 1024;
// Separates the parts of a form, so no content may hold it after a line break and two dashes, or
// the part would end there.
const std::string boundary = "parlora-test-boundary";
// Must stay below boundary, as globals of one file are initialised in the order they are defined.
const std::string formType = "multipart/form-data; boundary=" + boundary;

struct Part {
    std::string name;
    std::string content;
    std::string contentType; // a file part when set
};

// Each part is a delimiter line, its headers, an empty line and the content; the last delimiter
// carries two more dashes. { "tone", "neutral", "" } gives a plain field, while a content type
// adds a file name and makes it a file part. Nothing is escaped, so names must hold no quotes or
// line breaks.
std::string form(const std::vector<Part> &parts)
{
    std::string body;
    for (const Part &part : parts) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.contentType.empty())
            body += "; filename=\"clip\"\r\nContent-Type: " + part.contentType;
        body += "\r\n\r\n" + part.content + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

// Copies by length, so the zero bytes inside a clip do not cut it short.
std::string bytes(const QByteArray &data)
{
    return data.toStdString();
}

// EBML elements by hand, for clips no encoder would write. Sizes take eight bytes.
std::string element(const std::string &id, const std::string &payload, std::uint64_t declaredSize)
{
    // The leading 0x01 tells an EBML reader that seven more bytes hold the size, highest first, as
    // shift goes from 48 down to 0. A size of 5 becomes 01 00 00 00 00 00 00 05.
    std::string size(1, '\x01');
    for (int shift = 48; shift >= 0; shift -= 8)
        size += static_cast<char>((declaredSize >> shift) & 0xff);
    // The declared size is not compared with the payload, which lets a clip claim more than it
    // holds.
    return id + size + payload;
}

// The honest form, whose declared size is that of the payload.
std::string element(const std::string &id, const std::string &payload)
{
    return element(id, payload, payload.size());
}

// An EBML header that names "webm", then a segment whose size has all its value bits set, which in
// EBML means unknown. The payload therefore runs to the end of the clip, as in a live recording,
// and needs no counting.
std::string liveSegment(const std::string &payload)
{
    return element("\x1a\x45\xdf\xa3", element("\x42\x82", "webm")) + "\x18\x53\x80\x67\x01\xff\xff\xff\xff\xff\xff\xff"
        + payload;
}

// A few bytes whose codec header claims a gigabyte.
std::string clipClaimingAGigabyte()
{
    // The claims shrink inwards so that each element fits its parent. The codec header claims 100
    // bytes less than a gigabyte, or 90 less with its own ten bytes of id and size, and its parent
    // claims 20 less. Only the eight bytes of "OpusHead" really follow, so a reader that believed
    // the sizes would reserve the gigabyte for nothing.
    constexpr std::uint64_t gigabyte = std::uint64_t(1) << 30;
    const std::string codecPrivate = element("\x63\xa2", "OpusHead", gigabyte - 100);
    return liveSegment(element("\x16\x54\xae\x6b", element("\xae", codecPrivate, gigabyte - 20), gigabyte));
}

// An Opus track of many one-byte packets, 256 to a laced block, far more than `seconds` can hold.
std::string clipOfTinyPackets(int seconds)
{
    const std::string track = element("\xae",
        element("\xd7", "\x01") + element("\x83", "\x02") + element("\x86", "A_OPUS")
            + element("\xe1", element("\x9f", "\x01")));
    // Track 1, time 0, Xiph lacing of 256 frames of one byte each.
    const std::string block = "\x81\x00\x00\x02\xff"s + std::string(255, '\x01') + std::string(256, '\x08');
    // The s suffix, here as on the block above, counts the zero bytes in; a plain literal would
    // end at the first one.
    std::string cluster = element("\xe7", "\x00"s);
    // An Opus packet lasts at least 2.5 ms, so a second holds at most 400. For 4 seconds that is
    // 1600, and packets takes the values 0, 256 and so on up to 1536: seven blocks with 1792
    // packets. With <= the count passes the limit even where the limit is a multiple of 256.
    for (int packets = 0; packets <= seconds * 400; packets += 256)
        cluster += element("\xa3", block);
    return liveSegment(element("\x16\x54\xae\x6b", track) + element("\x1f\x43\xb6\x75", cluster));
}

// Resident memory of this process, where the service runs, in KiB.
long residentKib()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:    51200 kB" loses its label of six characters and the blanks, and
    // its first word, 51200, is the result. Without such a line the result is -1.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct Pushed {
    std::string answer;
    bool ended = false; // by the service, before the client was done sending
};

// Sends `head` on a connection of its own, then `chunk` up to `times` times for as long as the
// service takes it, and reads what comes back until the service ends the connection (or the
// client has sent everything and heard nothing more for a second).
Pushed pushBody(int port, const std::string &head, const std::string &chunk, int times)
{
    Pushed pushed;
    // Non-blocking, because the service may answer in the middle of the body. A send that blocked
    // would keep the client from reading that answer.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A non-blocking connect normally reports EINPROGRESS, and the first poll below then waits
    // until the connection stands or has failed.
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    if (fd < 0 || (connected != 0 && errno != EINPROGRESS)) {
        ADD_FAILURE() << "cannot connect: " << std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return pushed;
    }
    // What is sent: the head, then the chunk over and over.
    const std::size_t total = head.size() + chunk.size() * std::size_t(times);
    // Counts the head and all chunks as one stream. The stream itself is never built: a hundred
    // chunks of 1 MiB would lie in the same process as the service and spoil the memory check.
    std::size_t sent = 0;
    // Finds the next bytes from the count alone. With a head of 100 bytes and a chunk of 1000, a
    // count of 2350 is 2250 into the chunks, so the view starts at byte 250 of the third one.
    const auto pending = [&]() -> std::string_view {
        if (sent < head.size())
            return std::string_view(head).substr(sent);
        return std::string_view(chunk).substr((sent - head.size()) % chunk.size());
    };
    bool writable = true;
    bool closed = false;
    while (!closed) {
        // After the last byte, or after a reset, only reading is left. Asking for POLLOUT any
        // longer would make poll return at once, again and again, on a socket that is merely
        // writable.
        const bool sending = writable && sent < total;
        pollfd ready { fd, short(POLLIN | (sending ? POLLOUT : 0)), 0 };
        // Ten seconds for the service to take more or to answer, but just one second of silence
        // once there is nothing left to send. Running out of time leaves closed false.
        if (::poll(&ready, 1, sending ? 10'000 : 1'000) <= 0)
            break;
        // Poll reports hang-ups and errors unasked, and recv then tells them apart: 0 is an
        // orderly end, EAGAIN means nothing to read yet, and another error ends the connection.
        if (ready.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[64 * 1024];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got > 0)
                pushed.answer.append(buffer, std::size_t(got));
            else
                closed = got == 0 || errno != EAGAIN;
        }
        // Reading comes first in each round, so an answer that has already arrived is taken in
        // before a send can meet a reset.
        if (sending && (ready.revents & POLLOUT)) {
            const std::string_view next = pending();
            // MSG_NOSIGNAL makes a closed connection an error here instead of a SIGPIPE, which
            // would end the whole test process. The socket may take only part of the view, so sent
            // grows by what send reports.
            const ssize_t wrote = ::send(fd, next.data(), std::min(next.size(), total - sent), MSG_NOSIGNAL);
            if (wrote > 0)
                sent += std::size_t(wrote);
            else if (errno != EAGAIN)
                writable = false; // the service reset the connection; what it sent is still to be read
        }
    }
    // A close after the last byte is an ordinary end and does not count.
    pushed.ended = (closed || !writable) && sent < total;
    ::close(fd);
    return pushed;
}

// Counts status lines. More than one answer to a single request means that part of its body was
// read as another request.
int answersIn(const std::string &received)
{
    int count = 0;
    for (std::size_t at = received.find("HTTP/1.1 "); at != std::string::npos; at = received.find("HTTP/1.1 ", at + 1))
        ++count;
    return count;
}

// One row of the table: a request and the refusal it must get. Content type and body stay empty
// for GET, where send does not use them.
struct BadRequest {
    const char *name;
    const char *method;
    std::string path;
    std::string contentType;
    std::string body;
    int status;
    const char *code;
};

class ServiceMalformedRequestTest : public ::testing::Test
{
protected:
    // Runs after service and http are built. Registering already yields an access token, so no
    // sign-in follows.
    void SetUp() override
    {
        auto signedUp = http.Post(
            "/v1/auth/register", R"({"email":"ada@example.org","password":"correct horse"})", "application/json");
        ASSERT_TRUE(signedUp);
        token = nlohmann::json::parse(signedUp->body).at("access_token").get<std::string>();
    }

    // Picks the client's call by the method's name; a name not listed here goes out as POST. GET
    // and DELETE send no body.
    httplib::Result send(const BadRequest &request)
    {
        const httplib::Headers headers { { "Authorization", "Bearer " + token } };
        const std::string method = request.method;
        if (method == "GET")
            return http.Get(request.path, headers);
        if (method == "DELETE")
            return http.Delete(request.path, headers);
        if (method == "PUT")
            return http.Put(request.path, headers, request.body, request.contentType);
        if (method == "PATCH")
            return http.Patch(request.path, headers, request.body, request.contentType);
        return http.Post(request.path, headers, request.body, request.contentType);
    }

    // Every failure carries the JSON error body and a request id.
    static void expectError(const httplib::Result &answer, int status, const std::string &code, const char *name)
    {
        // Without an answer only this check ends, as the ASSERT leaves just this function, and the
        // loop over the table goes on to the next row.
        ASSERT_TRUE(answer) << name;
        EXPECT_EQ(answer->status, status) << name << ": " << answer->body;
        EXPECT_FALSE(answer->get_header_value("X-Request-ID").empty()) << name;
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        EXPECT_EQ(body.value("error", ""), code) << name << ": " << answer->body;
        EXPECT_FALSE(body.value("message", "").empty()) << name;
    }

    // Low limits keep the inputs that pass them small: a clip of six seconds is too long, and 200
    // KiB added to a good clip is too much.
    RunningService service { [](parlora::service::ServiceConfig &config) {
        config.maxAudioBytes = 200 * kib;
        config.maxAudioDuration = std::chrono::seconds(4);
    } };
    // Must stay below service, whose port it asks for while the fixture is built. It is also
    // destroyed first, while the service still runs.
    httplib::Client http { "127.0.0.1", service.port() };
    std::string token;
};

TEST_F(ServiceMalformedRequestTest, BadInputGetsAClientErrorWithItsCode)
{
    // A sound clip for the rows that must fail for another reason, such as the tone or the
    // language, so that the audio cannot be what was refused.
    const std::string clip = bytes(speechClip("the quick brown fox jumped over the lazy dog"));
    const std::string json = "application/json";
    const std::string webm = "audio/webm;codecs=opus";
    // Six seconds against the fixture's limit of four, but otherwise an ordinary Opus clip.
    const std::string longClip
        = bytes(ffmpegClip({ "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "6" },
            { "-c:a", "libopus", "-f", "webm" }));
    // The right container with the wrong codec, and short enough to stay below the time limit.
    const std::string vorbis
        = bytes(ffmpegClip({ "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "1" },
            { "-c:a", "libvorbis", "-f", "webm" }));

    // A row is wrong in one respect and right in the rest where it can be, so that its code points
    // to one check. The sign-in sent as a form, for instance, carries valid JSON with the right
    // password, which leaves only its content type to refuse.
    const std::vector<BadRequest> table {
        { "not JSON", "POST", "/v1/auth/register", json, "{\"email\":", 400, "invalid_request" },
        { "JSON array", "POST", "/v1/auth/login", json, "[1,2]", 400, "invalid_request" },
        { "JSON sent as text", "PUT", "/v1/dictionary", "text/plain", R"({"terms":[]})", 415,
            "unsupported_content_type" },
        { "sign-in sent as a form", "POST", "/v1/auth/login", "application/x-www-form-urlencoded",
            R"({"email":"ada@example.org","password":"correct horse"})", 415, "unsupported_content_type" },
        { "missing password", "POST", "/v1/auth/register", json, R"({"email":"x@y.z"})", 400, "invalid_request" },
        { "email not a text", "POST", "/v1/auth/login", json, R"({"email":5,"password":"p"})", 400, "invalid_request" },
        { "no email", "POST", "/v1/auth/register", json, R"({"email":"nobody","password":"long enough"})", 400,
            "invalid_email" },
        { "short password", "POST", "/v1/auth/register", json, R"({"email":"b@y.z","password":"short"})", 400,
            "weak_password" },
        { "terms not a list", "PUT", "/v1/dictionary", json, R"({"terms":"Fox"})", 400, "invalid_request" },
        { "term not a text", "PUT", "/v1/dictionary", json, R"({"terms":["Fox",3]})", 400, "invalid_request" },
        { "term too long", "PUT", "/v1/dictionary", json, R"({"terms":[")" + std::string(101, 'a') + "\"]}", 400,
            "invalid_request" },
        { "setting of wrong type", "PATCH", "/v1/me/settings", json, R"({"save_audio":"yes"})", 400,
            "invalid_request" },
        { "unknown setting", "PATCH", "/v1/me/settings", json, R"({"colour":"red"})", 400, "invalid_request" },
        { "limit not a number", "GET", "/v1/history?limit=ten", "", "", 400, "invalid_request" },
        { "limit zero", "GET", "/v1/history?limit=0", "", "", 400, "invalid_request" },
        { "entry id not a number", "GET", "/v1/history/abc/audio", "", "", 404, "not_found" },
        { "entry that does not exist", "GET", "/v1/history/999999/audio", "", "", 404, "not_found" },
        { "unknown endpoint", "GET", "/v1/nothing", "", "", 404, "not_found" },
        { "transcription as JSON", "POST", "/v1/transcribe", json, R"({"audio":"x"})", 400, "invalid_request" },
        { "form without audio", "POST", "/v1/transcribe", formType, form({ { "tone", "neutral", "" } }), 400,
            "invalid_request" },
        { "form without its end", "POST", "/v1/transcribe", formType,
            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"audio\"\r\n\r\nabc", 400, "invalid_request" },
        { "form without a boundary", "POST", "/v1/transcribe", "multipart/form-data", form({ { "audio", clip, webm } }),
            400, "invalid_request" },
        { "unknown tone", "POST", "/v1/transcribe", formType, form({ { "audio", clip, webm }, { "tone", "loud", "" } }),
            400, "invalid_request" },
        { "unlisted language", "POST", "/v1/transcribe", formType,
            form({ { "audio", clip, webm }, { "language", "fr", "" } }), 400, "unsupported_language" },
        { "translation", "POST", "/v1/transcribe", formType,
            form({ { "audio", clip, webm }, { "translate", "true", "" } }), 400, "translation_unavailable" },
        { "translate not a flag", "POST", "/v1/transcribe", formType,
            form({ { "audio", clip, webm }, { "translate", "maybe", "" } }), 400, "invalid_request" },
        { "WAV", "POST", "/v1/transcribe", formType, form({ { "audio", "RIFF....WAVE", "audio/wav" } }), 415,
            "unsupported_media" },
        { "undeclared and not WebM", "POST", "/v1/transcribe", formType,
            form({ { "audio", "ID3 mp3 bytes", "application/octet-stream" } }), 415, "unsupported_media" },
        { "WebM with Vorbis", "POST", "/v1/transcribe", formType, form({ { "audio", vorbis, "audio/webm" } }), 415,
            "unsupported_media" },
        { "truncated WebM", "POST", "/v1/transcribe", formType,
            form({ { "audio", clip.substr(0, clip.size() * 2 / 3), webm } }), 422, "invalid_audio" },
        { "garbage called WebM", "POST", "/v1/transcribe", formType,
            form({ { "audio", std::string(5000, 'x'), webm } }), 422, "invalid_audio" },
        { "WebM claiming more than it holds", "POST", "/v1/transcribe", formType,
            form({ { "audio", clipClaimingAGigabyte(), webm } }), 422, "invalid_audio" },
        { "more packets than the time limit holds", "POST", "/v1/transcribe", formType,
            form({ { "audio", clipOfTinyPackets(4), webm } }), 413, "audio_too_large" },
        { "empty audio", "POST", "/v1/transcribe", formType, form({ { "audio", "", webm } }), 422, "invalid_audio" },
        { "audio over the size limit", "POST", "/v1/transcribe", formType,
            form({ { "audio", clip + std::string(200 * kib, 'x'), webm } }), 413, "audio_too_large" },
        { "body over the size limit", "POST", "/v1/transcribe", formType,
            form({ { "audio", std::string(600 * kib, 'x'), webm } }), 413, "audio_too_large" },
        { "audio over the time limit", "POST", "/v1/transcribe", formType, form({ { "audio", longClip, webm } }), 413,
            "audio_too_large" },
        { "JSON over the size limit", "PUT", "/v1/dictionary", json,
            R"({"terms":[")" + std::string(600 * kib, 'a') + "\"]}", 413, "request_too_large" },
    };
    // Taken after the clips and the table are made, so that their memory is not counted.
    const long before = residentKib();
    for (const BadRequest &request : table)
        expectError(send(request), request.status, request.code, request.name);
    // The figures are in KiB, so the bound is 64 MiB: ample for bodies of some 600 KiB, and far
    // below the gigabyte that one clip claims.
    EXPECT_LT(residentKib() - before, 64 * 1024) << "a request cost the service more than its size";
    // A media type is read without its parameters and whatever its case.
    const auto typed = http.Put("/v1/dictionary", { { "Authorization", "Bearer " + token } }, R"({"terms":[]})",
        "Application/JSON; charset=UTF-8");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->status, 200) << typed->body;

    // Nothing of it reached the history or the quota.
    auto history = http.Get("/v1/history", { { "Authorization", "Bearer " + token } });
    ASSERT_TRUE(history);
    EXPECT_EQ(history->body, R"({"items":[]})");
}

TEST_F(ServiceMalformedRequestTest, ABrokenRequestLineGetsTheJsonErrorToo)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(service.port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("THIS IS NOT HTTP\r\n\r\n");
    QByteArray answer;
    // The answer may come in pieces, headers first, so reading goes on until the brace that closes
    // the JSON body. Each wait is limited to five seconds.
    while (!answer.endsWith('}') && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("X-Request-ID: ")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(R"("error":"invalid_request")")) << answer.toStdString();
}

TEST_F(ServiceMalformedRequestTest, ABodyWithoutItsLengthIsRefusedBeforeItIsRead)
{
    struct Case {
        const char *name;
        std::string head;
        std::string chunk;
    };
    const std::string megabyte(kib * kib, 'x');
    // The chunked case repeats a well-formed chunk: its size in hexadecimal, 100000 for 1 MiB,
    // then the data, each followed by a line break. The empty chunk that would end the body never
    // comes. The other case gives neither a length nor an encoding, so nothing tells where its
    // body ends.
    const Case cases[] = {
        { "chunked",
            "POST /v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            "Transfer-Encoding: chunked\r\n\r\n",
            QByteArray::number(qsizetype(megabyte.size()), 16).toStdString() + "\r\n" + megabyte + "\r\n" },
        { "no length", "PUT /v1/dictionary HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n\r\n", megabyte },
    };
    const long before = residentKib();
    for (const Case &c : cases) {
        // Up to 100 MiB are on offer, so a service that refuses on seeing the headers ends the
        // connection long before the client is done.
        const Pushed pushed = pushBody(service.port(), c.head, c.chunk, 100);
        EXPECT_TRUE(pushed.answer.starts_with("HTTP/1.1 411")) << c.name << ": " << pushed.answer.substr(0, 200);
        EXPECT_NE(pushed.answer.find(R"("error":"length_required")"), std::string::npos) << c.name;
        // What is left of the body is never read as further requests.
        EXPECT_TRUE(pushed.ended) << c.name << ": the service kept the connection open";
        EXPECT_EQ(answersIn(pushed.answer), 1) << c.name << ": " << pushed.answer.substr(0, 1000);
        // The refusal must not offer to keep a connection that the service is about to end.
        EXPECT_EQ(pushed.answer.find("Keep-Alive"), std::string::npos)
            << c.name << ": " << pushed.answer.substr(0, 1000);
    }
    // 16 MiB against as much as 200 MiB pushed in the two cases: a service that stored the bodies
    // before it refused them would go over.
    EXPECT_LT(residentKib() - before, 16 * 1024) << "the service kept what it was sent";

    // A body that states its length still comes in.
    const auto stated = http.Put(
        "/v1/dictionary", { { "Authorization", "Bearer " + token } }, R"({"terms":["Fox"]})", "application/json");
    ASSERT_TRUE(stated);
    EXPECT_EQ(stated->status, 200) << stated->body;
}

} // namespace

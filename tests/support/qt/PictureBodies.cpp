/*
 * Offers the same four picture bodies in two ways: a scripted HTTPS peer picks one by the file
 * name that ends the request's target, and a temporary folder holds files and named pipes under
 * those names. One thread for each pipe writes to one reader after another until the destructor
 * sets `m_ending`. The peer and the pipe threads both report how far they got through `note`,
 * which keeps the largest count. The destructor must wake and join the pipe threads while the
 * mutex, the condition and the folder's path still exist.
 */
#include "PictureBodies.h"

#include <support/Files.h>

#include <QBuffer>
#include <QImage>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {

namespace {

constexpr std::size_t step = 64 * 1024;
/// Between two bytes of the trickling body.
constexpr std::chrono::milliseconds trickle{100};

constexpr const char* nameOf(PictureBodies::Body body)
{
    // Indexed by the value of `Body`, so the names must stand in the order of the enum: `Huge` is
    // 2 and gives "huge.png".
    constexpr const char* names[] = {"whole.png", "endless.png", "huge.png", "trickling.png"};
    return names[body];
}

std::string smallPicture()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string headOf(PictureBodies::Body body, std::size_t wholeLength)
{
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
    // The endless and the trickling body state no length, so a client can only read on until the
    // connection closes. The huge one states 10 GiB, though `answer` sends at most 256 MiB of it.
    if (body == PictureBodies::Whole)
        head += "Content-Length: " + std::to_string(wholeLength) + "\r\n";
    if (body == PictureBodies::Huge)
        head += "Content-Length: " + std::to_string(PictureBodies::hugeLength) + "\r\n";
    return head + "\r\n";
}

} // namespace

PictureBodies::PictureBodies()
    : m_picture(smallPicture()),
      m_certificate(makeCertificate()),
      m_folder(makeTemporaryFolder()),
      m_peer([this](PeerConnection& connection) { answer(connection); }, 443)
{
    writeFile(m_folder / nameOf(Whole), m_picture);
    // A picture at its start, then a hole that takes no room on the disk.
    writeFile(m_folder / nameOf(Huge), m_picture);
    std::filesystem::resize_file(m_folder / nameOf(Huge), givenUpAt);
    for (const Body body : {Endless, Trickling}) {
        if (mkfifo((m_folder / nameOf(body)).c_str(), 0600) != 0)
            throw std::runtime_error("PictureBodies: cannot make a pipe");
        // The destructor finds the threads by position, so the endless body's must be added first.
        // The pipe has to exist before its thread opens it.
        m_pipeFeeders.emplace_back([this, body] { feedPipe(body); });
    }
}

PictureBodies::~PictureBodies()
{
    {
        // Changed under the mutex, so that a feeder cannot test the flag, miss the notification
        // and then wait for it.
        const std::scoped_lock lock(m_mutex);
        m_ending = true;
    }
    m_ended.notify_all();
    for (const Body body : {Endless, Trickling}) {
        // A feeder that waits for a reader to open the pipe gets one.
        const int reader = open((m_folder / nameOf(body)).c_str(), O_RDONLY | O_NONBLOCK);
        // The reader stays open until the thread has ended; closed earlier, it could leave the
        // feeder waiting in `open` for good.
        m_pipeFeeders[body == Endless ? 0 : 1].join();
        if (reader >= 0)
            close(reader);
    }
}

QUrl PictureBodies::network(Body body)
{
    return QUrl(QString("https://one.test/") + nameOf(body));
}

QUrl PictureBodies::file(Body body) const
{
    return QUrl::fromLocalFile(QString::fromStdString(m_folder / nameOf(body)));
}

void PictureBodies::answer(PeerConnection& connection)
{
    connection.startTls(m_certificate);
    const PeerRequest request = connection.readRequest();
    ++m_answers;
    // A target that ends with none of the names gets the whole picture.
    Body body = Whole;
    for (const Body each : {Whole, Endless, Huge, Trickling})
        if (request.target.ends_with(std::string("/") + nameOf(each)))
            body = each;
    connection.write(headOf(body, m_picture.size()));
    if (body == Whole)
        return connection.write(m_picture);
    if (body == Trickling) {
        // Left only by an exception from `write`.
        for (;;) {
            connection.write("x");
            std::this_thread::sleep_for(trickle);
        }
    }
    const std::string zeros(step, '\0');
    std::uint64_t sent = 0;
    try {
        // Counts a block only after its write returned, so a failed one is not noted. The limit is
        // 4096 blocks of 64 KiB.
        for (; sent < givenUpAt; sent += step)
            connection.write(zeros);
    } catch (const ClientGone&) {
        note(sent);
        throw;
    }
    note(sent);
    connection.stall();
}

void PictureBodies::note(std::uint64_t sent)
{
    std::uint64_t most = m_mostSent;
    // A failed exchange loads the current value into `most`, so the loop ends as soon as another
    // thread has stored as much or more.
    while (sent > most && !m_mostSent.compare_exchange_weak(most, sent)) {
    }
}

void PictureBodies::feedPipe(Body body)
{
    // A reader that closes the pipe makes a write fail rather than end the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    const std::string bytes(body == Trickling ? 1 : step, '\0');
    const auto ending = [this] { return m_ending; };
    for (;;) {
        // Waits for the next reader.
        const int pipe = open((m_folder / nameOf(body)).c_str(), O_WRONLY);
        if (const std::scoped_lock lock(m_mutex); m_ending || pipe < 0) {
            if (pipe >= 0)
                close(pipe);
            return;
        }
        std::uint64_t sent = 0;
        bool ended = false;
        // A write fails once the reader has closed the pipe, which ends this reader's turn.
        while (!ended && sent < givenUpAt && write(pipe, bytes.data(), bytes.size()) > 0) {
            sent += bytes.size();
            std::unique_lock lock(m_mutex);
            // Gives true when the object is ending and false when the 100 ms have passed. The
            // endless body skips the wait.
            ended = body == Trickling && m_ended.wait_for(lock, trickle, ending);
        }
        note(sent);
        // Keeps the pipe open without writing, so that the reader waits for more instead of seeing
        // the end of the file.
        if (sent >= givenUpAt) {
            std::unique_lock lock(m_mutex);
            m_ended.wait(lock, ending);
        }
        close(pipe);
    }
}

} // namespace support

/*
 * Encodes one picture up front and sends it in answer to whatever is asked, one response to a
 * connection, after noting the request's target. The mutex lets `targets` copy the list while
 * answers add to it.
 */
#include "PictureHost.h"

#include <QBuffer>
#include <QImage>

namespace support {

namespace {

std::string onePixel()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

PictureHost::PictureHost()
    : m_picture(onePixel()), m_peer([this](PeerConnection& connection) { answer(connection); }, port)
{}

QStringList PictureHost::targets() const
{
    const std::scoped_lock lock(m_mutex);
    QStringList targets;
    for (const std::string& target : m_targets)
        targets << QString::fromStdString(target);
    return targets;
}

void PictureHost::answer(PeerConnection& connection)
{
    const PeerRequest request = connection.readRequest();
    {
        // Noted before the answer is written, so a client that has its picture finds its request
        // in `targets`.
        const std::scoped_lock lock(m_mutex);
        m_targets.push_back(request.target);
    }
    connection.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                     std::to_string(m_picture.size()) + "\r\nConnection: close\r\n\r\n" + m_picture);
}

} // namespace support

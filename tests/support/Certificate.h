#pragma once

#include <filesystem>

namespace support {

enum class CertificateKind
{
    Good,        ///< Signed by the sandbox's authority, for every name in its hosts file, 127.0.0.1 and ::1.
    Expired,     ///< Like Good, but no longer valid.
    NotYetValid, ///< Like Good, but valid only from a year on.
    SelfSigned,  ///< The right names, but no trusted signature.
    WrongName,   ///< Trusted, but only for "wrong.test".
};

/// The PEM files of a server's certificate.
struct Certificate
{
    std::filesystem::path chain;
    std::filesystem::path key;
};

/// Makes a new certificate. Throws outside the sandbox.
Certificate makeCertificate(CertificateKind kind = CertificateKind::Good);

} // namespace support

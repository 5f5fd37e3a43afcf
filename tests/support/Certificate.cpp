/*
 * Makes server certificates for TLS tests, good or with one chosen defect, by running the openssl
 * tool on files in a fresh temporary folder. A new key and a request carrying the host names come
 * first; then the sandbox's authority, or the key itself, signs the request. The signing step sets
 * the validity and must copy the names over from the request.
 */
#include "Certificate.h"

#include "Files.h"
#include "Process.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace support {
namespace {

std::filesystem::path sandboxRoot()
{
    const char* root = std::getenv("SANDBOX_ROOT");
    if (!root)
        throw std::runtime_error("this test needs the sandbox: start it with ctest or build/*/sandbox/run");
    return root;
}

std::string everyLocalName()
{
    std::string names = "IP:127.0.0.1,IP:::1";
    std::istringstream hosts(readFile("/etc/hosts"));
    for (std::string word; hosts >> word;) {
        if (word != "127.0.0.1" && word != "::1")
            names += ",DNS:" + word;
    }
    return names;
}

/// A time as a certificate's validity gives it, such as "20270101120000Z".
std::string certificateTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &parts);
    return text;
}

/// Signs `request` with the sandbox's authority, valid for one day from a year on: only the authority's tool
/// takes a start in the future.
void signForNextYear(const std::filesystem::path& folder, const std::string& request, const Certificate& certificate,
                     const std::filesystem::path& root)
{
    const std::filesystem::path configuration = folder / "authority.conf";
    // The authority's tool keeps records and needs both files to exist: an empty database and the
    // next serial number. They lie in this certificate's own folder, so calls don't share them.
    writeFile(folder / "index.txt", "");
    writeFile(folder / "serial", "01\n");
    writeFile(configuration, "[ca]\ndefault_ca = sandbox\n[sandbox]\ndatabase = " + (folder / "index.txt").string() +
                                 "\nnew_certs_dir = " + folder.string() + "\nserial = " + (folder / "serial").string() +
                                 "\ndefault_md = sha256\npolicy = anything\ncopy_extensions = copy\n"
                                 "[anything]\ncommonName = supplied\n");
    const auto start = std::chrono::system_clock::now() + std::chrono::days(365);
    run({"openssl", "ca", "-batch", "-notext", "-config", configuration, "-cert", root / "ca.pem", "-keyfile",
         root / "ca.key", "-in", request, "-out", certificate.chain, "-startdate", certificateTime(start), "-enddate",
         certificateTime(start + std::chrono::days(1))});
}

} // namespace

Certificate makeCertificate(CertificateKind kind)
{
    const auto root = sandboxRoot();
    const auto folder = makeTemporaryFolder();
    const Certificate certificate{folder / "chain.pem", folder / "key.pem"};
    const std::string request = folder / "request.pem";
    const std::string names = kind == CertificateKind::WrongName ? "DNS:wrong.test" : everyLocalName();

    // The key is left unencrypted, so a server can load it without a passphrase.
    run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc", "-subj",
         "/CN=Sandbox server", "-addext", "subjectAltName=" + names, "-keyout", certificate.key, "-out", request});

    if (kind == CertificateKind::NotYetValid) {
        signForNextYear(folder, request, certificate, root);
        return certificate;
    }
    Command sign{"openssl", "x509", "-req", "-in", request, "-copy_extensions", "copy", "-out", certificate.chain};
    // With -1 the validity ends a day before the signing, so the certificate has expired from the
    // start.
    sign.insert(sign.end(), {"-days", kind == CertificateKind::Expired ? "-1" : "1"});
    if (kind == CertificateKind::SelfSigned)
        sign.insert(sign.end(), {"-key", certificate.key});
    else
        sign.insert(sign.end(), {"-CA", root / "ca.pem", "-CAkey", root / "ca.key"});
    run(sign);
    return certificate;
}

} // namespace support

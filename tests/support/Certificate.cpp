#include "Certificate.h"

#include "Files.h"
#include "Process.h"

#include <cstdlib>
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

} // namespace

Certificate makeCertificate(CertificateKind kind)
{
    const auto root = sandboxRoot();
    const auto folder = makeTemporaryFolder();
    const Certificate certificate{folder / "chain.pem", folder / "key.pem"};
    const std::string request = folder / "request.pem";
    const std::string names = kind == CertificateKind::WrongName ? "DNS:wrong.test" : everyLocalName();

    run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-noenc", "-subj",
         "/CN=Sandbox server", "-addext", "subjectAltName=" + names, "-keyout", certificate.key, "-out", request});

    Command sign{"openssl", "x509", "-req", "-in", request, "-copy_extensions", "copy", "-out", certificate.chain};
    sign.insert(sign.end(), {"-days", kind == CertificateKind::Expired ? "-1" : "1"});
    if (kind == CertificateKind::SelfSigned)
        sign.insert(sign.end(), {"-key", certificate.key});
    else
        sign.insert(sign.end(), {"-CA", root / "ca.pem", "-CAkey", root / "ca.key"});
    run(sign);
    return certificate;
}

} // namespace support

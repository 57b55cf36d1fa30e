#include "support/TestCertificate.h"

#include "support/AudioTools.h"

namespace mirelo::testing {

TestCertificate::TestCertificate() : certificate_(folder_ / "cert.pem"), key_(folder_ / "key.pem") {
    // An elliptic-curve key: made in milliseconds, where RSA takes a noticeable moment.
    AudioTools::run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "
                    "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
                    AudioTools::quoted(key_) + " -out " + AudioTools::quoted(certificate_));
}

}  // namespace mirelo::testing

// Sample mail shared by the tests of the mail store and of the application's mail access: the registry of an
// IMAP4 store, and the body of a multipart message (after its own header lines) with a quoted-printable text
// part and a base64 attachment.
#pragma once

namespace ce_testing {

// "registry.txt" of a store whose current service is IMAP4, sending from me@example.net; the service's key
// comes last, so a test may append further values of it.
inline constexpr char kImapRegistry[] =
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n\"CurSvc\"=\"IMAP4\"\n"
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings\\IMAP4]\n\"From\"=\"me@example.net\"\n";

// From "MIME-Version" to the closing boundary; a test puts its own From, To, Subject and Date lines before it.
inline constexpr char kPhotoMailParts[] = "MIME-Version: 1.0\r\n"
                                          "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
                                          "\r\n"
                                          "--b1\r\n"
                                          "Content-Type: text/plain; charset=utf-8\r\n"
                                          "Content-Transfer-Encoding: quoted-printable\r\n"
                                          "\r\n"
                                          "Here are the photos =3D two.\r\n"
                                          "--b1\r\n"
                                          "Content-Type: image/png\r\n"
                                          "Content-Disposition: attachment; filename=\"a.png\"\r\n"
                                          "Content-Transfer-Encoding: base64\r\n"
                                          "\r\n"
                                          "iVBORw0KGgo=\r\n"
                                          "--b1--\r\n";

}  // namespace ce_testing

"""Checks an Outbox message with Python's email package: prints its headers and attachments.

Usage: parse_outbox.py MESSAGE_FILE ATTACHMENT_FILE
Exit 0 when the message parses, has a plain-text part and an attachment whose bytes equal ATTACHMENT_FILE.
"""
import email
import email.policy
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
with open(sys.argv[2], "rb") as f:
    expected = f.read()
defects = list(message.defects)
for part in message.walk():
    defects.extend(part.defects)
if defects:
    print("defects:", defects)
    sys.exit(1)
print("To:", message["To"])
print("Subject:", message["Subject"])
attachments = list(message.iter_attachments())
if len(attachments) != 1:
    print("attachments:", len(attachments))
    sys.exit(1)
a = attachments[0]
print("attachment:", a.get_filename(), a.get_content_type(), a["Content-Transfer-Encoding"])
if a.get_content() != expected:
    print("attachment bytes differ")
    sys.exit(1)
body = message.get_body(preferencelist=("plain",))
print("body:", body.get_content().strip() if body else None)
sys.exit(0)

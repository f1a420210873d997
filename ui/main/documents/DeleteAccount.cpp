/*
 * Builds the account deletion page as plain data. deleteAccount() returns a complete Document by
 * value, which findDocument() keeps in a static and hands out by pointer. The privacy policy's
 * sixth section and the terms' eleventh both link to this page.
 */
#include "ui/main/documents/DocumentTexts.h"

namespace parlora::document_texts {

using namespace Qt::StringLiterals;

// Button names, the confirmation word and the quoted error message are copies of wording in the
// app, typed in by hand, so a renamed button needs an edit here too. The list of deleted data
// repeats what the privacy policy says under its choices; change the two together.
Document deleteAccount()
{
    // Designated initializers must follow the member order of Document and DocumentSection, and a
    // member left out stays empty, as the bullets of the second section do. Adjacent literals join
    // into one string, so the space at the end of a piece is needed, and a lost comma between two
    // entries would silently merge them into one paragraph or bullet.
    return {
        .title = u"Delete your Parlora account"_s,
        .intro = u"You can delete your Parlora account and everything in it at any time. It takes a minute in "
                 u"the app; if you can’t sign in, we do it for you."_s,
        .sections = {
            {
                .heading = u"Delete it in the app"_s,
                .paragraphs = {
                    u"Deleting your account is permanent and can’t be undone. If you only want your recordings "
                    u"or your history gone, Privacy Settings also has Delete all my recordings and Delete all "
                    u"my history, which keep your account."_s,
                },
                .bullets = {
                    u"Open Parlora and sign in."_s,
                    u"At the bottom of the window, choose Privacy Settings."_s,
                    u"Under “Delete your account”, choose Delete my account."_s,
                    u"Type DELETE in capital letters to confirm, then choose Delete account."_s,
                },
            },
            {
                .heading = u"Can't sign in?"_s,
                .paragraphs = {
                    u"Write to privacy@parlora.app from the e-mail address of your Parlora account and ask us "
                    u"to delete it. We act only on requests sent from that address, so that nobody else can "
                    u"delete your account."_s,
                    u"We delete the account within 30 days and reply to tell you when it is done."_s,
                },
            },
            {
                .heading = u"What is deleted"_s,
                .paragraphs = { u"Everything that Parlora keeps for your account:"_s },
                .bullets = {
                    u"your account, with its e-mail address and password;"_s,
                    u"all your recordings, including archived ones;"_s,
                    u"your history of dictations;"_s,
                    u"your dictionary;"_s,
                    u"your settings;"_s,
                    u"your weekly word count."_s,
                },
            },
            {
                .heading = u"What is kept, and for how long"_s,
                .paragraphs = {
                    u"Nothing of your account is kept at Parlora once the deletion is done."_s,
                    u"When you delete your account in the app, you are signed out and the app also removes the "
                    u"dictation settings it kept on that computer. On another computer where you were signed "
                    u"in, Parlora signs you out the next time it reaches our service; its dictation settings "
                    u"stay there until you remove the app."_s,
                    u"If the app says “Your account is still being deleted. Please try again.”, part of your "
                    u"data is still there and you are still signed in: choose Delete my account again."_s,
                    u"Text you have already pasted or copied into other apps stays there; Parlora can’t reach "
                    u"it."_s,
                },
            },
        },
    };
}

} // namespace parlora::document_texts

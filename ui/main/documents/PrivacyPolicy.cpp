/*
 * Builds the privacy policy as plain data: a title, an introduction and ten sections.
 * findDocument() calls privacyPolicy() to fill a static, so the text is put together once and then
 * shared by pointer. The sixth section carries the only link, whose page id comes from main_pages,
 * the same constant that findDocument() compares against. The "last updated" date is not part of
 * this text: it comes from documentsLastUpdated(), which serves all three documents.
 */
#include "ui/main/MainPages.h"
#include "ui/main/documents/DocumentTexts.h"

namespace parlora::document_texts {

using namespace Qt::StringLiterals;

// Several statements here are repeated in the other two documents and have to change together. The
// Monday 00:00 UTC restart and the list of companies that process data also stand in the terms,
// and what account deletion removes also stands on the deletion page. The periods are wording
// only: editing 30 or 365 days changes what the page promises, not how long anything is kept. As
// written, a recording saved on day 0 is playable until day 30, archived until day 365 and then
// deleted; with Save recordings off it is not saved at all.
Document privacyPolicy()
{
    // Section numbers are typed into the headings, so adding or moving a section means renumbering
    // those after it. A section shows its paragraphs before its bullets, which is why a paragraph
    // that introduces a list ends in a colon; the fifth section has bullets alone. The link must
    // come last in its initializer, because designated initializers follow member order. Its page
    // id needs the main_pages qualifier: inside this namespace a bare deleteAccount names the
    // function that builds the deletion page. After a change of content, move the date in
    // documentsLastUpdated() too, since the last section tells readers that it is updated.
    return {
        .title = u"Privacy Policy"_s,
        .intro = u"This policy explains what Parlora collects when you use it, why, who handles it, how long it "
                 u"is kept and what you can do about it. The short version: your voice is used to give you "
                 u"text, we never sell your data or use it for ads, and you can delete everything from the "
                 u"app."_s,
        .sections = {
            {
                .heading = u"1. Who we are"_s,
                .paragraphs = { u"Parlora makes the Parlora dictation app and runs the online service that it "
                                u"uses. We are responsible for the personal data described here. You can reach "
                                u"us at privacy@parlora.app."_s },
            },
            {
                .heading = u"2. What we collect"_s,
                .paragraphs = { u"Only what Parlora needs to work:"_s },
                .bullets = {
                    u"Your account: your e-mail address and password."_s,
                    u"Your recordings: the audio of each dictation. The microphone is on only while you "
                    u"dictate."_s,
                    u"Your history: the text of each dictation, with when it was made, its language, its word "
                    u"count, whether it was translated and how long the recording was."_s,
                    u"Your dictionary: the words and phrases you add to it."_s,
                    u"Your settings: whether Save recordings is on, and the tone, language and translation "
                    u"choice sent with each dictation."_s,
                    u"Your usage: how many words you have dictated this week."_s,
                },
            },
            {
                .heading = u"3. How we use it"_s,
                .paragraphs = { u"We never sell your data or use it for ads, and we don’t build a profile of "
                                u"you. We use it:"_s },
                .bullets = {
                    u"to turn your speech into text: to transcribe it, clean it up in the tone you chose and, "
                    u"when you ask, translate it into English;"_s,
                    u"to spell the words of your dictionary the way you write them;"_s,
                    u"to show your history and play back your saved recordings;"_s,
                    u"to count your words against the free plan’s weekly limit;"_s,
                    u"to sign you in and keep your account safe;"_s,
                    u"if Save recordings is on, to improve accuracy."_s,
                },
            },
            {
                .heading = u"4. Who processes your data"_s,
                .paragraphs = {
                    u"A few companies process data for us, only to run Parlora:"_s,
                },
                .bullets = {
                    u"Your audio goes to Groq to be transcribed; text in other languages is cleaned up by "
                    u"Google’s Gemini (or Groq as a backup)."_s,
                    u"Everything is stored on Google Cloud in the United States."_s,
                },
            },
            {
                .heading = u"5. How long we keep it"_s,
                .bullets = {
                    u"Recordings: if Save recordings is on, each recording is playable for 30 days, archived "
                    u"afterwards and deleted after 365 days. If it is off, recordings are not saved."_s,
                    u"History: stays until you delete it."_s,
                    u"Dictionary and settings: stay with your account."_s,
                    u"Word count: stays with your account and starts again at zero every Monday at 00:00 "
                    u"UTC."_s,
                    u"Your account: until you delete it, which deletes everything above."_s,
                },
            },
            {
                .heading = u"6. Your choices"_s,
                .paragraphs = { u"In the app, open Privacy Settings from the link at the bottom of the window "
                                u"while you are signed in. There you can:"_s },
                .bullets = {
                    u"turn Save recordings off or on; turning it off stops saving new recordings but keeps "
                    u"the ones already saved;"_s,
                    u"Delete all my recordings: your saved audio goes, including archived copies, and your "
                    u"transcripts stay;"_s,
                    u"Delete all my history: all your dictations and their recordings go, and your dictionary, "
                    u"settings and weekly word count stay;"_s,
                    u"Delete my account: your account, recordings, history, dictionary, settings and word "
                    u"count go, and you are signed out."_s,
                },
                .link = DocumentLink { main_pages::deleteAccount, u"How to delete your Parlora account"_s },
            },
            {
                .heading = u"7. Cookies and local storage"_s,
                .paragraphs = {
                    u"Parlora uses no cookies, no advertising identifiers and no tracking by third parties."_s,
                    u"On your computer, the app keeps only your sign-in token and your dictation settings (tone, "
                    u"auto-copy, language, translation and keyboard shortcut) in its settings file. Signing out "
                    u"removes the token; deleting your account in the app removes both."_s,
                    u"To type for you, Parlora briefly puts the text on your clipboard, pastes it and then puts "
                    u"back what was there before. Your clipboard never leaves your computer."_s,
                    u"Every few hours the app asks our update server whether a newer version exists. That "
                    u"request says which version you have, not who you are."_s,
                },
            },
            {
                .heading = u"8. Security"_s,
                .paragraphs = {
                    u"The app talks to our service over encrypted connections (HTTPS). After you sign in, it "
                    u"sends a sign-in token with each request, never your password."_s,
                    u"Anyone who can use your computer account can use Parlora as you, so sign out on "
                    u"computers that others use. No system is perfectly secure; if a breach affects your data, "
                    u"we tell you."_s,
                },
            },
            {
                .heading = u"9. Children"_s,
                .paragraphs = { u"Parlora is not meant for children under 13, or under the age that the law "
                                u"where they live sets for using online services on their own. If you think a "
                                u"child has an account, write to us and we will delete it."_s },
            },
            {
                .heading = u"10. Changes and contact"_s,
                .paragraphs = {
                    u"When we change this policy, we update the date at the top. If a change affects how your "
                    u"data is used, we tell you by e-mail before it takes effect."_s,
                    u"Questions, requests for a copy of your data, or complaints: write to "
                    u"privacy@parlora.app. You can also complain to the data protection authority where you "
                    u"live."_s,
                },
            },
        },
    };
}

} // namespace parlora::document_texts

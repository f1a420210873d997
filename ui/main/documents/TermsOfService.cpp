/*
 * Builds the terms of service as plain data: a title, an introduction and fourteen numbered
 * sections. termsOfService() takes no input and returns the whole Document by value;
 * findDocument() stores it in a static and gives callers a pointer to it. The eleventh section
 * links to the deletion page through its main_pages id, so following it leads back into
 * findDocument(). The twelfth section speaks of a date at the top, which is supplied separately by
 * lastUpdatedLine().
 */
#include "ui/main/MainPages.h"
#include "ui/main/documents/DocumentTexts.h"

namespace parlora::document_texts {

using namespace Qt::StringLiterals;

// The figures are text, not settings. Changing 2,000 words or the 8-character password minimum
// here alters the agreement a user reads and nothing else, so they have to be kept in step with
// what the service enforces. The restart on Monday at 00:00 UTC and the companies named in the
// seventh section are stated in the privacy policy as well. The sixth and seventh sections send
// the reader to that policy by its title, so a new title or a change in what it covers affects
// them too. The eleventh relies on the deletion page for the steps.
Document termsOfService()
{
    // Each section has paragraphs; the second, fourth, fifth and seventh add bullets, and the
    // eleventh adds a link. Members left out fall back to the empty defaults in DocumentSection,
    // and those given must keep its order: heading, paragraphs, bullets, link. A section holds at
    // most one link, so a second target needs a section of its own. Commas separate entries, while
    // literals with no comma between them form one string, so a piece that continues on the next
    // line must end in a space or two words run together. Removing a section means renumbering the
    // headings after it by hand.
    return {
        .title = u"Terms of Service"_s,
        .intro = u"These terms are the agreement between you and Parlora for using the Parlora app and the "
                 u"dictation service behind it. We have tried to keep them short and plain. By creating an "
                 u"account or using Parlora, you accept them."_s,
        .sections = {
            {
                .heading = u"1. Who we are"_s,
                .paragraphs = { u"Parlora makes a voice-dictation app for your computer: you speak, and Parlora "
                                u"types the cleaned-up text for you. In these terms, “we” and “us” mean Parlora, "
                                u"and “you” means the person using the app."_s },
            },
            {
                .heading = u"2. The service"_s,
                .paragraphs = { u"Parlora has two parts: the desktop app on your computer and our online "
                                u"dictation service. When you dictate, the app records your voice, sends the "
                                u"recording to the service and puts the text it gets back where you are typing, "
                                u"or on your clipboard."_s },
                .bullets = {
                    u"Dictate in any app with a keyboard shortcut, or inside the Parlora window."_s,
                    u"Choose a tone (casual, neutral or formal), the language you speak, or translation into "
                    u"English."_s,
                    u"Keep a personal dictionary of words that Parlora spells exactly as you write them."_s,
                    u"Look back at your recent dictations in History."_s,
                },
            },
            {
                .heading = u"3. Your account"_s,
                .paragraphs = {
                    u"You need an account to use Parlora. Sign up with an e-mail address that you can receive "
                    u"mail at and a password of at least 8 characters. One account is for one person."_s,
                    u"Keep your password to yourself. The app keeps you signed in on your computer until you "
                    u"sign out, so sign out on computers that others use. If you think someone else has used "
                    u"your account, write to us at once."_s,
                },
            },
            {
                .heading = u"4. Free plan and limits"_s,
                .paragraphs = { u"Parlora is free to use up to a weekly word limit:"_s },
                .bullets = {
                    u"You can dictate 2,000 words a week."_s,
                    u"The count starts again every Monday at 00:00 UTC."_s,
                    u"The Record tab shows how many words you have used this week."_s,
                    u"Once you reach the limit, dictation stops until the count starts again, and the app "
                    u"tells you when that is."_s,
                },
            },
            {
                .heading = u"5. Acceptable use"_s,
                .paragraphs = { u"Use Parlora only in ways that are legal and fair to others. Please don’t:"_s },
                .bullets = {
                    u"record other people without their consent where the law requires it;"_s,
                    u"use Parlora to harass, threaten or deceive anyone, or to produce anything illegal;"_s,
                    u"get around the weekly word limit, for example with several accounts;"_s,
                    u"attack, overload or probe the service, or reach it other than through the Parlora app;"_s,
                    u"share your account or sell access to it."_s,
                },
            },
            {
                .heading = u"6. Your content"_s,
                .paragraphs = {
                    u"What you dictate stays yours: your recordings, the text Parlora makes from them and your "
                    u"dictionary."_s,
                    u"You allow us to use your content only to run Parlora for you: to transcribe, clean up and "
                    u"translate it, to keep it as the Privacy Policy describes, and to show it back to you. We "
                    u"never sell it or use it for ads."_s,
                    u"You are responsible for what you dictate and for where you paste it."_s,
                },
            },
            {
                .heading = u"7. Third-party services"_s,
                .paragraphs = {
                    u"Parlora relies on other companies to do its work. They process your data for us, only to "
                    u"run Parlora; the Privacy Policy says what each of them receives."_s,
                },
                .bullets = {
                    u"Groq transcribes your audio."_s,
                    u"Google’s Gemini cleans up text in other languages, with Groq as a backup."_s,
                    u"Google Cloud stores your data in the United States."_s,
                },
            },
            {
                .heading = u"8. Accuracy and availability"_s,
                .paragraphs = {
                    u"Speech recognition makes mistakes. Names, numbers, accents and background noise can "
                    u"trip it up, and clean-up or translation can change what you meant. Read the text before "
                    u"you send it or rely on it, especially for anything medical, legal or financial."_s,
                    u"We work to keep the service running, but it may at times be slow or unavailable. When "
                    u"the app can’t reach the service, it tells you so. We may change, add or remove "
                    u"features."_s,
                },
            },
            {
                .heading = u"9. Disclaimer"_s,
                .paragraphs = { u"Parlora is provided “as is” and “as available”. As far as the law allows, we "
                                u"make no promises beyond those in these terms; in particular, we don’t promise "
                                u"that Parlora will be free of errors, always available or fit for a particular "
                                u"purpose."_s },
            },
            {
                .heading = u"10. Limitation of liability"_s,
                .paragraphs = {
                    u"As far as the law allows, we are not liable for indirect or consequential losses, such as "
                    u"lost profits, lost work or text that ends up in the wrong place."_s,
                    u"Nothing in these terms limits a liability that the law does not allow us to limit, or "
                    u"takes away rights that you have as a consumer."_s,
                },
            },
            {
                .heading = u"11. Ending your use"_s,
                .paragraphs = {
                    u"You can stop using Parlora at any time. Deleting your account removes your data from our "
                    u"service."_s,
                    u"We may suspend or close an account that breaks these terms. Unless the breach is serious, "
                    u"we tell you first by e-mail. If we ever stop offering Parlora, we tell you in good "
                    u"time."_s,
                },
                .link = DocumentLink { main_pages::deleteAccount, u"How to delete your Parlora account"_s },
            },
            {
                .heading = u"12. Changes to these terms"_s,
                .paragraphs = { u"We may update these terms; the date at the top shows the current version. If "
                                u"a change matters, we tell you by e-mail before it takes effect. If you keep "
                                u"using Parlora after that, the new terms apply; if you don’t agree with them, "
                                u"stop using Parlora and delete your account."_s },
            },
            {
                .heading = u"13. Governing law"_s,
                .paragraphs = { u"These terms are governed by the law of the place from which we run Parlora. "
                                u"If you use Parlora as a consumer, you also keep the protection of the laws of "
                                u"the country where you live, and you can bring a claim in its courts."_s },
            },
            {
                .heading = u"14. Contact"_s,
                .paragraphs = { u"Questions about these terms? Write to privacy@parlora.app."_s },
            },
        },
    };
}

} // namespace parlora::document_texts

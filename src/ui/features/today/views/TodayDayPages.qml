import QtQuick
import Mirvo

// The day pages of the today pager, kept by their day. A slot of the pager shows the page of its day
// from here and gives it back when the pager lets the slot go, so a day seen before shows at once. Building
// a day takes longer than a frame: a move builds the days it brings into sight before it starts
// (`prepare`), and a day a move comes to unprepared is built once the pager rests, one a turn.
// The pages wait here unseen, at the size a slot gives them and in the same window and theme: moved into a
// slot, nothing in them is laid out or bound again.
Item {
    id: keeper
    required property TodayPageModel pageModel
    // While the pager moves nothing is built: it would stall the move's frames.
    property bool resting: true
    // The most pages kept, those shown included: the days around the shown one and the last ones seen.
    property int capacity: 12

    // Far outside the window and see-through: a kept page takes no pointer and draws nothing.
    x: -100000
    opacity: 0

    property var pages: ({})  // day key -> page
    property var recent: []  // day keys, the least recently used first
    property var waiting: []  // slots that wait for their page until the pager rests

    signal built(string key)

    function touch(key) {
        const at = recent.indexOf(key)
        if (at >= 0) recent.splice(at, 1)
        recent.push(key)
    }
    // Drops the kept page of a day unless a slot shows it (or none is kept); whether it went.
    function forget(key) {
        const page = pages[key]
        if (!page || page.parent !== keeper) return false
        delete pages[key]
        const at = recent.indexOf(key)
        if (at >= 0) recent.splice(at, 1)
        page.destroy()
        return true
    }
    function make(key, date) {
        const page = dayPage.createObject(keeper, { date: date, pageKey: key, kept: true })
        pages[key] = page
        touch(key)
        // Pages no slot shows go, the least recently used first.
        for (let i = 0; i < recent.length && recent.length > capacity;) {
            if (!forget(recent[i])) ++i
        }
        return page
    }
    // The page of a day; built now when `build` and none is kept, else null.
    function take(key, date, build) {
        const kept = pages[key]
        if (kept) {
            touch(key)
            return kept
        }
        return build ? make(key, date) : null
    }
    // Builds the page of the day at pager index `index` unless it is kept.
    function prepare(index) {
        if (index < 0) return
        take(pageModel.keyOf(index), pageModel.dateOf(index), true)
    }
    // A new width would lay every kept page out again: those no slot shows go instead.
    onWidthChanged: {
        for (const key of Object.keys(pages)) forget(key)
    }
    function giveBack(page) {
        if (!page || page.parent === keeper) return
        page.parent = keeper
        page.kept = true
    }
    // A slot that shows no page yet gets one once the pager rests.
    function request(slot) {
        if (waiting.indexOf(slot) < 0) waiting.push(slot)
        if (resting) Qt.callLater(buildNext)
    }
    onRestingChanged: if (resting && waiting.length > 0) Qt.callLater(buildNext)
    // One page a turn, the one nearest the shown day first, so the pager answers in between.
    function buildNext() {
        waiting = waiting.filter(s => s && s.needsPage)
        if (!resting || waiting.length === 0) return
        let best = 0
        for (let i = 1; i < waiting.length; ++i)
            if (Math.abs(waiting[i].index - pageModel.page) < Math.abs(waiting[best].index - pageModel.page)) best = i
        const slot = waiting.splice(best, 1)[0]
        take(slot.pageKey, slot.date, true)
        built(slot.pageKey)
        if (waiting.length > 0) Qt.callLater(buildNext)
    }

    Component {
        id: dayPage
        TodayDayPage {
            anchors.fill: parent
        }
    }
}

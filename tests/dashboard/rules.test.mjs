// The waterfall page's words for a rule and for what a version changed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { describeChange, diffRules, limitText, newRule, ruleShort, ruleSummary, waterfallOf } from '../../server/web/js/rules.js';

const NAMES = { 0: 'Cross promotion', 3: 'AdMob', 4: 'Facebook', 5: 'Unity Ads', 7: 'AppLovin', 9: 'Game offers' };
const meta = { network: (n) => NAMES[n] ?? `network ${n}`, price: (p) => ['Low', 'Medium', 'High'][p] ?? `level ${p}` };
const rule = (id, network, price = 2, limit = -1, extra = {}) => ({ id, network, price, limit, used: 0, show_time: 30, ...extra });

test('what a version changed, rule by rule', async (t) => {
  const cases = [
    {
      name: 'the last rule dragged to the top is that rule moving, not the others',
      before: [rule(1, 3), rule(2, 4), rule(3, 5)],
      after: [rule(3, 5), rule(1, 3), rule(2, 4)],
      lines: [['', 'Unity Ads (rule id 3) moved from place 3 to 1']],
    },
    {
      name: 'two rules swapping places around one that stays',
      before: [rule(11, 3), rule(12, 5, 1, 2), rule(13, 4, 2, 3)],
      after: [rule(13, 4, 2, 3), rule(12, 5, 1, 2), rule(11, 3), rule(14, 7, 0, 4)],
      lines: [
        ['', 'Facebook (rule id 13) moved from place 3 to 1'],
        ['', 'AdMob (rule id 11) moved from place 1 to 3'],
        ['add', 'Added at place 4: AppLovin · Low · 4 showings (rule id 14)'],
      ],
    },
    {
      name: 'a rule removed shifts the others without moving them',
      before: [rule(1, 3), rule(2, 4), rule(3, 5)],
      after: [rule(1, 3), rule(3, 5, 1)],
      lines: [['', 'Unity Ads (rule id 3): price level High → Medium'], ['remove', 'Removed from place 2: Facebook · High · no limit (rule id 2)']],
    },
    {
      name: 'a limit set and a rule switched off',
      before: [rule(1, 3)],
      after: [rule(1, 3, 2, 5, { enabled: false })],
      lines: [['', 'AdMob (rule id 1): showing limit no limit → 5 showings'], ['', 'AdMob (rule id 1): active yes → no']],
    },
    { name: 'nothing changed', before: [rule(1, 3)], after: [rule(1, 3)], lines: [] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.deepEqual(diffRules(meta, 0, c.before, c.after), c.lines));
  }
});

test('a change of the server\'s diff told in words, with or without "rules" in its path', () => {
  const scope = 'waterfalls/zelk/com.zelk.carfix/0/0';
  const cases = [
    [{ path: `${scope}/0/price`, op: 'change', from: 1, to: 2 }, ['', 'Rule 1: price level Medium → High']],
    [{ path: `${scope}/rules/2/limit`, op: 'change', from: -1, to: 3 }, ['', 'Rule 3: showing limit no limit → 3 showings']],
    [{ path: `${scope}/3`, op: 'add', to: rule(9, 4) }, ['add', 'Rule 4 added: Facebook · High · no limit']],
    [{ path: `${scope}/1`, op: 'remove', from: rule(9, 5, 0, 2) }, ['remove', 'Rule 2 removed: Unity Ads · Low · 2 showings']],
  ];
  for (const [change, line] of cases) assert.deepEqual(describeChange(meta, scope, change), line, change.path);
});

test('a rule in words', () => {
  assert.equal(ruleSummary(meta, 0, rule(1, 3, 1, 1)), 'AdMob · Medium · 1 showing');
  assert.equal(ruleSummary(meta, 2, rule(1, 0, 2, -1, { creatives: [{}, {}] })), 'Cross promotion · 2 creatives · no limit');
  assert.equal(ruleSummary(meta, 3, { ...newRule(3, 4), title: 'Truck wash' }), 'Truck wash (priority 0)');
  assert.equal(limitText(null), 'limit ?');
  assert.equal(ruleShort(meta, 0, rule(1, 4, 1, 2)), 'Facebook Medium ×2');
  assert.equal(ruleShort(meta, 1, rule(1, 3)), 'AdMob High', 'no limit needs no mark');
  assert.equal(ruleShort(meta, 2, rule(1, 0, 2, -1, { creatives: [{}] })), 'Cross promotion', 'the own channels have no price level');
});

test('a new rule is one the server accepts for its ad type', () => {
  assert.equal(newRule(3, 7).network, 9, 'game top takes game offers');
  assert.equal(newRule(1, 7).show_time, 3, 'an interstitial closes after 3 s');
  for (const type of [0, 1, 2, 3]) {
    const r = newRule(type, 5);
    assert.equal(r.id, 5);
    assert.ok(r.limit === -1 && r.used === 0 && r.enabled === true);
  }
});

test('a waterfall is found in a whole configuration', () => {
  const config = { accounts: [{ id: 'zelk', apps: [{ bundle: 'b', stores: [{ store: 0, waterfalls: { 2: [rule(1, 3)] } }] }] }] };
  assert.deepEqual(waterfallOf(config, 'zelk', 'b', 0, 2), [rule(1, 3)]);
  assert.deepEqual(waterfallOf(config, 'zelk', 'b', 0, 1), []);
  assert.deepEqual(waterfallOf(config, 'other', 'b', 0, 2), []);
});

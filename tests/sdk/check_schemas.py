#!/usr/bin/env python3
"""The server protocol's JSON Schemas (sdk/schemas/) held against the SDK's own readers.

Every schema is a valid 2020-12 schema; the SDK's built-in documents and the fuzz seeds
pass their schema; each broken document of the table below is refused by its schema AND
by the SDK's reader; and no document that a schema accepts is one the SDK cannot read.
The top entry of sdk/CHANGELOG.md names the version in sdk/Version.h.

    check_schemas.py SOURCE_DIR READER WORK_DIR
"""
import json
import pathlib
import re
import subprocess
import sys

import jsonschema

source, reader, work = (pathlib.Path(a) for a in sys.argv[1:4])
schemas_dir = source / "sdk" / "schemas"
failures = []

schemas = {}
for path in sorted(schemas_dir.glob("*.schema.json")):
    schema = json.loads(path.read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    schemas[path.name.split(".")[0]] = schema
store = {s["$id"]: s for s in schemas.values()}


def schema_accepts(kind, text):
    try:
        document = json.loads(text)
    except ValueError:
        return False
    schema = schemas[kind]
    resolver = jsonschema.RefResolver(schema["$id"], schema, store=store)
    return jsonschema.Draft202012Validator(schema, resolver=resolver).is_valid(document)


def sdk_reads(kind, text, name):
    path = work / (name + ".json")
    path.write_text(text)
    result = subprocess.run([str(reader), kind, str(path)], capture_output=True, text=True)
    if result.returncode not in (0, 1):
        failures.append(f"{name}: the reader failed: {result.stderr}")
    return result.returncode == 0


def check(kind, text, name, valid):
    by_schema = schema_accepts(kind, text)
    by_sdk = sdk_reads(kind, text, name)
    if by_schema != valid:
        failures.append(f"{name}: the {kind} schema {'accepts' if by_schema else 'refuses'} it: {text[:200]}")
    if by_schema and not by_sdk:
        failures.append(f"{name}: the {kind} schema accepts what the SDK cannot read: {text[:200]}")
    if not valid and by_sdk and kind != "deployment":
        # A broken document of the table must be one the SDK refuses as well, or the
        # schema is stricter than the protocol for no reason.
        failures.append(f"{name}: the SDK reads what the table calls broken: {text[:200]}")


work.mkdir(parents=True, exist_ok=True)

# The SDK's own built-in documents, as it writes them to its store.
defaults = work / "defaults"
defaults.mkdir(exist_ok=True)
subprocess.run([str(reader), "defaults", str(defaults)], check=True)
built_in = sorted(defaults.glob("*.json"))
if len(built_in) != 4:
    failures.append(f"expected the four built-in queue documents, got {built_in}")
for path in built_in:
    check("queue", path.read_text(), "default_" + path.stem, True)

# The fuzz seeds: what the servers send, one of each document.
seeds = source / "fuzz" / "seeds"
for path in sorted((seeds / "rules").glob("*.json")):
    check("init" if path.stem == "init" else "queue", path.read_text(), "seed_" + path.stem, True)
for path in sorted((seeds / "sdk_config").glob("*.json")):
    check("deployment", path.read_text(), "seed_config_" + path.stem, True)

# Documents as the servers may send them, and broken ones: (kind, name, text, valid).
cases = [
    ("scenario", "scenario_two_queues", '{"Q":[{"A":0,"R":[{"U":1,"A":3,"L":-1,"V":0,"S":50,"P":2}]},{"A":1}]}', True),
    ("scenario", "scenario_empty", '{"Q":[]}', True),
    ("scenario", "scenario_nulls_keep_defaults", '{"Q":[{"A":0,"R":[{"U":null,"A":3,"T":null}]}]}', True),
    ("scenario", "scenario_cross_promotion", '{"Q":[{"A":0,"R":[{"U":4,"A":0,"L":1,"S":5,"B":[{"Y":"y","C":"c","S":"s","I":"i","V":"v","T":"t","D":"d"}]}]}]}', True),
    ("scenario", "scenario_without_q", '{"q":[]}', False),
    ("scenario", "scenario_q_not_an_array", '{"Q":{"A":0}}', False),
    ("scenario", "scenario_not_json", '{"Q":[', False),
    ("queue", "queue_rules_not_an_array", '{"A":0,"R":{"U":1}}', False),
    ("queue", "queue_limit_beyond_int", '{"A":0,"R":[{"U":1,"A":3,"L":1e100}]}', False),
    ("queue", "queue_limit_just_beyond_int", '{"A":0,"R":[{"U":1,"A":3,"L":2147483648}]}', False),
    ("queue", "queue_id_at_int_bounds", '{"A":0,"R":[{"U":-2147483648,"A":3,"L":1000000}]}', True),
    ("queue", "queue_limit_beyond_a_million", '{"A":0,"R":[{"U":1,"A":3,"L":1000001}]}', False),
    ("queue", "queue_show_time_negative", '{"A":0,"R":[{"U":1,"A":3,"L":-1,"S":-2147483648}]}', False),
    ("queue", "queue_show_time_beyond_a_day", '{"A":0,"R":[{"U":1,"A":3,"L":-1,"S":86401}]}', False),
    ("queue", "queue_price_level_beyond_high", '{"A":1,"R":[{"U":1,"A":3,"L":-1,"P":3}]}', False),
    ("queue", "queue_game_top_priority_any", '{"A":3,"R":[{"U":1,"A":9,"P":40}]}', True),
    ("queue", "queue_type_as_text", '{"A":"0","R":[]}', False),
    ("queue", "queue_rule_not_an_object", '{"A":0,"R":[3]}', False),
    ("queue", "queue_creative_value_not_text", '{"A":0,"R":[{"A":0,"B":[{"Y":3}]}]}', False),
    ("queue", "queue_title_not_text", '{"A":3,"R":[{"A":9,"T":5}]}', False),
    ("init", "init_everything", '{"G":{"P":"","RD":"x","V":"","SessionPeriod":5,"TopShowTime":7},"R":{"I":false,"D":3,"S":0,"N":0},"A":{"N":5,"Q":1,"R":3},"E":"","Q":[]}', True),
    ("init", "init_server_error", '{"G":{},"R":{},"E":"x","Q":[]}', True),
    ("init", "init_session_period_as_text", '{"G":{"SessionPeriod":"ten"},"R":{},"E":"","Q":[]}', False),
    ("init", "init_error_not_text", '{"G":{},"R":{},"E":1,"Q":[]}', False),
    ("init", "init_reward_ignore_as_number", '{"G":{},"R":{"I":1},"E":"","Q":[]}', False),
    ("init", "init_not_an_object", '[1,2]', False),
    ("reward", "reward_limits", '{"I":false,"D":5,"S":1,"N":1700000000}', True),
    ("reward", "reward_ignored", '{"I":true}', True),
    ("reward", "reward_count_as_text", '{"I":false,"D":"5"}', False),
    ("reward", "reward_next_beyond_int", '{"N":4294967296}', False),
    ("rate", "rate_settings", '{"N":1700000000,"Q":3,"R":4}', True),
    ("rate", "rate_without_stars", '{"N":5}', True),
    ("rate", "rate_question_as_text", '{"Q":"3"}', False),
    ("deployment", "deployment_token_only", '{"token":"t"}', True),
    ("deployment", "deployment_unknown_key", '{"urlEvnt":"http://x.example"}', False),
    ("deployment", "deployment_not_http", '{"urlEvent":"ftp://x.example"}', False),
    ("deployment", "deployment_timeout_zero", '{"requestTimeoutSeconds":0}', False),
]
for kind, name, text, valid in cases:
    check(kind, text, name, valid)
# The SDK says so for every broken settings file (it keeps its defaults rather than refusing).
for kind, name, text, valid in cases:
    if kind == "deployment" and not valid and sdk_reads(kind, text, name):
        failures.append(f"{name}: the SDK took it without a word")

version = re.search(r'kSdkVersion = "([^"]+)"', (source / "sdk" / "Version.h").read_text()).group(1)
top = re.search(r"^## \[([^\]]+)\]", (source / "sdk" / "CHANGELOG.md").read_text(), re.M)
if not top or top.group(1) != version:
    failures.append(f"sdk/CHANGELOG.md's top entry is {top.group(1) if top else 'missing'}, the SDK is {version}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{len(schemas)} schemas agree with the SDK's readers on {len(cases) + len(built_in)} documents and the seeds")

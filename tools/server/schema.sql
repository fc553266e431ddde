-- The classroom store: every table and function of the program on a PostgreSQL server.
-- Written to run again on a newer version of the program: tables are created when missing, columns
-- added when missing, functions replaced. Student and teacher roles get no table rights: they act
-- only through the SECURITY DEFINER functions below, which the administrator's command grants.

create schema if not exists uchebnik;

create table if not exists uchebnik.meta(
    only_row boolean primary key default true check (only_row),
    version integer not null
);

-- Letter case is ignored in logins and surnames for Cyrillic and Latin alike, whatever the
-- database's own locale is.
create or replace function uchebnik.fold(t text) returns text
    language sql immutable strict parallel safe
    as $$ select lower(t collate "und-x-icu") $$;

create table if not exists uchebnik.accounts(
    id bigserial primary key,
    fam text,
    spec text,
    kurs text,
    log text not null,
    pass text not null,
    bal integer,
    dat text
);
-- One account per login in any letter case: two computers registering one login at once cannot
-- both succeed.
create unique index if not exists accounts_login on uchebnik.accounts(uchebnik.fold(log));

create table if not exists uchebnik.questions(
    id bigint primary key,
    vopros text not null,
    var text not null default '',
    otvet text not null,
    page integer not null default 0,
    explanation text not null default ''
);

create table if not exists uchebnik.test_settings(
    only_row boolean primary key default true check (only_row),
    questions integer not null default 40 check (questions between 1 and 200),
    minutes integer not null default 0 check (minutes between 0 and 300)
);
insert into uchebnik.test_settings default values on conflict do nothing;

-- A test as it was drawn for a student. The computer holds a random token; the server keeps only
-- its digest.
create table if not exists uchebnik.attempts(
    id bigserial primary key,
    account bigint references uchebnik.accounts(id) on delete set null,
    login text not null,
    token bytea not null,
    started timestamptz not null default now(),
    finished timestamptz,
    state text not null default 'open' check (state in ('open', 'finished', 'abandoned')),
    score integer,
    total integer not null default 0,
    minutes integer not null default 0,
    remaining_ms bigint
);
create index if not exists attempts_account on uchebnik.attempts(account);

-- Each question of an attempt as it was asked, so that a replaced bank does not change a test under way.
create table if not exists uchebnik.attempt_answers(
    attempt bigint not null references uchebnik.attempts(id) on delete cascade,
    slot integer not null,
    question bigint not null,
    vopros text not null,
    var text not null,
    otvet text not null,
    explanation text not null default '',
    page integer not null default 0,
    given text,
    correct boolean,
    primary key (attempt, slot)
);

-- Digests are compared rather than the secrets themselves: a comparison that stops at the first
-- differing byte then tells nothing about the secret.
create or replace function uchebnik.same_secret(a text, b text) returns boolean
    language sql immutable parallel safe
    as $$ select a is not null and b is not null
                 and sha256(convert_to(a, 'UTF8')) = sha256(convert_to(b, 'UTF8')) $$;

create or replace function uchebnik.token_digest(t text) returns bytea
    language sql immutable strict parallel safe
    as $$ select sha256(convert_to(t, 'UTF8')) $$;

create or replace function uchebnik.new_token() returns text
    language sql volatile
    as $$ select replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '') $$;

-- The account whose login and password hash match, or null.
create or replace function uchebnik.account_of(p_login text, p_hash text) returns bigint
    language sql stable
    set search_path = uchebnik, pg_temp
    as $$ select id from accounts where fold(log) = fold(p_login) and same_secret(pass, p_hash) $$;

----------------------------------------------------------------------------------------------------
-- Student functions

-- The salt and limits of the account's hash (the hash string without its last part), so that the
-- computer can hash the typed password the same way. Never the hash itself.
create or replace function uchebnik.hash_settings(p_login text) returns text
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$
        select substring(pass from '^(\$argon2id\$v=[0-9]+\$m=[0-9]+,t=[0-9]+,p=[0-9]+\$[A-Za-z0-9+/]+)\$[A-Za-z0-9+/]+$')
        from accounts where fold(log) = fold(p_login)
    $$;

create or replace function uchebnik.sign_in(p_login text, p_hash text) returns boolean
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$ select account_of(p_login, p_hash) is not null $$;

create or replace function uchebnik.login_taken(p_login text) returns boolean
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$ select exists(select 1 from accounts where fold(log) = fold(p_login)) $$;

-- False when the login is taken in any letter case. Only hash strings are accepted as passwords.
create or replace function uchebnik.register(p_fam text, p_spec text, p_kurs text, p_login text, p_hash text)
    returns boolean
    language plpgsql volatile security definer
    set search_path = uchebnik, pg_temp
    as $$
declare
    v_added integer;
begin
    if p_hash is null
       or p_hash !~ '^\$argon2id\$v=[0-9]+\$m=[0-9]+,t=[0-9]+,p=[0-9]+\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+$' then
        raise exception 'the password must come as an Argon2id hash string' using errcode = '22023';
    end if;
    if coalesce(p_login, '') = '' or concat(p_fam, p_spec, p_kurs, p_login) ~ '[[:cntrl:]]' then
        raise exception 'an account text is empty or holds control characters' using errcode = '22023';
    end if;
    insert into accounts(fam, spec, kurs, log, pass) values (p_fam, p_spec, p_kurs, p_login, p_hash)
        on conflict ((fold(log))) do nothing;
    get diagnostics v_added = row_count;
    return v_added = 1;
end
$$;

-- The questions of an attempt in slot order, without their right answers.
create or replace function uchebnik.attempt_questions(p_attempt bigint, p_token text)
    returns table(attempt bigint, token text, minutes integer, remaining_ms bigint, slot integer,
                  question bigint, vopros text, var text, choice boolean, given text)
    language sql stable
    set search_path = uchebnik, pg_temp
    as $$
        select t.id, p_token, t.minutes, t.remaining_ms, a.slot, a.question, a.vopros, a.var,
               a.otvet ~ '^[A-E]$', a.given
        from attempts t join attempt_answers a on a.attempt = t.id
        where t.id = p_attempt
        order by a.slot
    $$;

-- Draws up to the set number of different questions, opens the attempt and hands out its questions
-- without their answers. Any other open attempt of the account is closed unfinished. No rows for an
-- empty bank.
create or replace function uchebnik.start_test(p_login text, p_hash text)
    returns table(attempt bigint, token text, minutes integer, remaining_ms bigint, slot integer,
                  question bigint, vopros text, var text, choice boolean, given text)
    language plpgsql volatile security definer
    set search_path = uchebnik, pg_temp
    as $$
#variable_conflict use_column
declare
    v_account bigint := account_of(p_login, p_hash);
    v_count integer;
    v_minutes integer;
    v_attempt bigint;
    v_token text := new_token();
begin
    if v_account is null then
        raise exception 'login or password do not match' using errcode = '28P01';
    end if;
    select s.questions, s.minutes into v_count, v_minutes from test_settings s;
    if not exists(select 1 from questions) then
        return;
    end if;
    update attempts set state = 'abandoned', finished = now() where account = v_account and state = 'open';
    insert into attempts(account, login, token, minutes, remaining_ms)
        values (v_account, p_login, token_digest(v_token), coalesce(v_minutes, 0),
                case when v_minutes > 0 then v_minutes * 60000::bigint end)
        returning id into v_attempt;
    insert into attempt_answers(attempt, slot, question, vopros, var, otvet, explanation, page)
        select v_attempt, (row_number() over () - 1)::integer, q.id, q.vopros, q.var, q.otvet, q.explanation, q.page
        from (select * from questions order by random() limit coalesce(v_count, 40)) q;
    update attempts set total = (select count(*) from attempt_answers a where a.attempt = v_attempt)
        where id = v_attempt;
    return query select * from attempt_questions(v_attempt, v_token);
end
$$;

-- The open attempt of this token, locked; an error when there is none.
create or replace function uchebnik.open_attempt(p_attempt bigint, p_token text) returns uchebnik.attempts
    language plpgsql volatile
    set search_path = uchebnik, pg_temp
    as $$
declare
    v attempts;
begin
    select * into v from attempts t where t.id = p_attempt and t.token = token_digest(p_token) for update;
    if not found then
        raise exception 'no such attempt' using errcode = '28000';
    end if;
    return v;
end
$$;

-- Keeps one answer as it is given, with the time left at that moment.
create or replace function uchebnik.answer(p_attempt bigint, p_token text, p_slot integer, p_given text,
                                           p_remaining_ms bigint) returns void
    language plpgsql volatile security definer
    set search_path = uchebnik, pg_temp
    as $$
declare
    v attempts := open_attempt(p_attempt, p_token);
begin
    if v.state <> 'open' then
        raise exception 'the test is already closed' using errcode = '55000';
    end if;
    update attempt_answers a set given = nullif(p_given, '') where a.attempt = v.id and a.slot = p_slot;
    if not found then
        raise exception 'no such question in the test' using errcode = '22023';
    end if;
    update attempts set remaining_ms = p_remaining_ms where id = v.id;
end
$$;

-- Scores on the server and stores the score and date in the account, all in this transaction, then
-- returns the right answers for the review. An attempt finishes once: finishing again returns what
-- was stored the first time.
create or replace function uchebnik.finish(p_attempt bigint, p_token text, p_answers text[], p_remaining_ms bigint)
    returns table(slot integer, question bigint, vopros text, var text, otvet text, explanation text,
                  page integer, correct boolean, score integer)
    language plpgsql volatile security definer
    set search_path = uchebnik, pg_temp
    as $$
#variable_conflict use_column
declare
    v attempts := open_attempt(p_attempt, p_token);
    v_score integer;
begin
    if v.state = 'abandoned' then
        raise exception 'the test was closed unfinished' using errcode = '55000';
    end if;
    if v.state = 'open' then
        update attempt_answers a
            set given = nullif(p_answers[a.slot + 1], ''),
                correct = coalesce(p_answers[a.slot + 1], '') <> '' and p_answers[a.slot + 1] = a.otvet
            where a.attempt = v.id;
        select count(*) filter (where a.correct) into v_score from attempt_answers a where a.attempt = v.id;
        update attempts set state = 'finished', finished = now(), score = v_score, remaining_ms = p_remaining_ms
            where id = v.id;
        update accounts set bal = v_score, dat = to_char(current_date, 'DD.MM.YYYY') where id = v.account;
    end if;
    return query
        select a.slot, a.question, a.vopros, a.var, a.otvet, a.explanation, a.page, coalesce(a.correct, false),
               t.score
        from attempt_answers a join attempts t on t.id = a.attempt
        where a.attempt = v.id order by a.slot;
end
$$;

-- The latest open attempt of the account with a fresh token, or no rows.
create or replace function uchebnik.unfinished(p_login text, p_hash text)
    returns table(attempt bigint, token text, minutes integer, remaining_ms bigint, slot integer,
                  question bigint, vopros text, var text, choice boolean, given text)
    language plpgsql volatile security definer
    set search_path = uchebnik, pg_temp
    as $$
#variable_conflict use_column
declare
    v_account bigint := account_of(p_login, p_hash);
    v_attempt bigint;
    v_token text := new_token();
begin
    if v_account is null then
        raise exception 'login or password do not match' using errcode = '28P01';
    end if;
    select t.id into v_attempt from attempts t where t.account = v_account and t.state = 'open'
        order by t.id desc limit 1;
    if v_attempt is null then
        return;
    end if;
    update attempts set token = token_digest(v_token) where id = v_attempt;
    return query select * from attempt_questions(v_attempt, v_token);
end
$$;

-- Closes an open attempt unfinished: no score, the account untouched.
create or replace function uchebnik.abandon(p_attempt bigint, p_token text) returns void
    language plpgsql volatile security definer
    set search_path = uchebnik, pg_temp
    as $$
declare
    v attempts := open_attempt(p_attempt, p_token);
begin
    if v.state = 'open' then
        update attempts set state = 'abandoned', finished = now() where id = v.id;
    end if;
end
$$;

----------------------------------------------------------------------------------------------------
-- Teacher functions

create or replace function uchebnik.accounts()
    returns table(id bigint, fam text, spec text, kurs text, log text, bal integer, dat text)
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$ select a.id, a.fam, a.spec, a.kurs, a.log, a.bal, a.dat from accounts a order by a.id $$;

create or replace function uchebnik.search_accounts(p_fam text)
    returns table(id bigint, fam text, spec text, kurs text, log text, bal integer, dat text)
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$
        select a.id, a.fam, a.spec, a.kurs, a.log, a.bal, a.dat from accounts a
        where fold(a.fam) = fold(p_fam) order by a.id
    $$;

-- Deletes the account of this id only while it still has this login.
create or replace function uchebnik.remove_account(p_id bigint, p_login text) returns boolean
    language plpgsql volatile security definer
    set search_path = uchebnik, pg_temp
    as $$
declare
    v_removed integer;
begin
    delete from accounts a where a.id = p_id and coalesce(a.log, '') = p_login;
    get diagnostics v_removed = row_count;
    return v_removed = 1;
end
$$;

-- Finished attempts only; times as local "yyyy-MM-ddTHH:mm:ss" in the server's time zone.
create or replace function uchebnik.attempts_of(p_account bigint)
    returns table(id bigint, account bigint, login text, started text, finished text, score integer, total integer)
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$
        select t.id, t.account, t.login, to_char(t.started, 'YYYY-MM-DD"T"HH24:MI:SS'),
               to_char(t.finished, 'YYYY-MM-DD"T"HH24:MI:SS'), t.score, t.total
        from attempts t where t.account = p_account and t.state = 'finished' order by t.id
    $$;

create or replace function uchebnik.answers_of(p_attempt bigint)
    returns table(question bigint, vopros text, given text, otvet text, correct boolean)
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$
        select a.question, a.vopros, coalesce(a.given, ''), a.otvet, coalesce(a.correct, false)
        from attempt_answers a join attempts t on t.id = a.attempt
        where a.attempt = p_attempt and t.state = 'finished' order by a.slot
    $$;

-- How each question fares over every finished test: its text as last asked, how often it was asked
-- and answered right, the wrong answer given most often, its topic's page.
create or replace function uchebnik.question_statistics()
    returns table(question bigint, vopros text, asked integer, right_answers integer, common_wrong text, page integer)
    language sql stable security definer
    set search_path = uchebnik, pg_temp
    as $$
        with done as (
            select a.* from attempt_answers a join attempts t on t.id = a.attempt where t.state = 'finished'
        ), wrong as (
            select d.question, d.given, count(*) as n,
                   row_number() over (partition by d.question order by count(*) desc, d.given) as rank
            from done d where not d.correct and d.given is not null group by d.question, d.given
        )
        select d.question,
               (array_agg(d.vopros order by d.attempt desc, d.slot desc))[1],
               count(*)::integer,
               (count(*) filter (where d.correct))::integer,
               coalesce((select w.given from wrong w where w.question = d.question and w.rank = 1), ''),
               coalesce((select q.page from questions q where q.id = d.question),
                        (array_agg(d.page order by d.attempt desc))[1])
        from done d group by d.question order by d.question
    $$;

insert into uchebnik.meta(version) values (1) on conflict (only_row) do nothing;
